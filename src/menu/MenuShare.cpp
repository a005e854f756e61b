/*
 * Puts a text on the clipboard and reports either outcome with a toast, and builds the invitation
 * text a caller can share that way.
 */
#include "menu/MenuShare.h"

#include "core/Game.h"
#include "platform/Log.h"
#include "platform/app/Desktop.h"
#include "ui/DialogBox.h"

namespace Velmora {

bool ShareText(const std::string& text) {
  auto copied = platform::ClipboardPort::Current().SetText(text);
  if (!copied) {
    // The clipboard's own reason goes to the log; the player gets a general localized message.
    platform::Log::Warning("share: the clipboard refused the text: " + copied.error().message);
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
    return false;
  }
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SHARECOPIED), 3);
  return true;
}

std::string GameShareText(const std::string& gameTitle, const std::string& platforms) {
  return "Hi there,\n    I want to play " + gameTitle +
         " with you! \n Please download and install the game.\n" + platforms + "\n\nThanks.";
}

}  // namespace Velmora
