/*
 * Decides what one press of the back button does, taking the first case that applies. An open
 * dialog is cancelled before anything beneath it reacts. Past the main menu, a press closes open
 * windows or, with none open, steps back one screen; on the login and main menu screens it closes
 * a window or asks about quitting.
 */
#include "core/Game.h"
#include "menu/IntroScreenUIController.h"
#include "platform/scene/SceneManager.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"

using platform::Handle;

void IntroScreenUIController::HandleBack() {
  if (!canUseBackButton || TransitionLock::IsLocked() || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  const UIScreens screen = Game::uiScreen();
  // The order of the UIScreens values is the way back: the screen with value n leads to n - 1.
  if (screen > UIScreens::MainMenuScreen) {
    if (!IsAnyWindowOpen()) {
      ShowScreen(static_cast<UIScreens>(static_cast<int>(screen) - 1));
      return;
    }
    if (Game::showingTutorial) HideTutorialScreen();
    HideAllWindows(false);
    if (Game::showTutFromSettings) {
      Game::showTutFromSettings = false;
      PlayerPreference::didShowTutorial(true);
      Game::showingTutorial = false;
    }
    return;
  }
  if (screen != UIScreens::LoginScreen && screen != UIScreens::MainMenuScreen) return;
  // The windows with their own closing steps are tested before the general case, since
  // HideAllWindows alone would skip those steps.
  if (IsActive(UIWindows::GuestLoginWindow)) {
    if (selectLangButtons) selectLangButtons->SetActive(true);
    HideWindow(UIWindows::GuestLoginWindow, {});
  } else if (IsActive(UIWindows::CardsCountSelectorWindow)) {
    CloseSelectCardsWindow();
  } else if (IsActive(UIWindows::SharePrivateRoomCodeWindow)) {
    CloseSharePrivateGameWindow();
  } else if (IsActive(UIWindows::EnterPrivateRoomCodeWindow)) {
    CloseEnterPrivateRoomCodeWindow();
  } else if (IsActive(UIWindows::UpdateProfileWindow)) {
    CloseUpdateProfileWindow();
  } else if (IsAnyWindowOpen()) {
    HideAllWindows(false);
  } else {
    ShowQuitDialog();
  }
}

void IntroScreenUIController::ShowQuitDialog() {
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(
      Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
      Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
      [self](bool yes, bool cancelled) {
        if (self && yes && !cancelled) self->SoftQuit();
      },
      false, true);
}

void IntroScreenUIController::SoftQuit() {
  PlayerPreference::Save();
  platform::Application::Quit();
}
