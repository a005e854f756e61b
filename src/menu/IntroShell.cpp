/*
 * Passes both room calls on to the menu controller, whose full type is needed here.
 */
#include "menu/IntroShell.h"

#include "menu/IntroScreenUIController.h"

namespace Velmora {

void IntroShell::OnCreatePrivateRoom() {
  _menu.OnCreatePrivateRoom();
}

void IntroShell::LoadLevelWithDelay() {
  _menu.LoadLevelWithDelay();
}

}  // namespace Velmora
