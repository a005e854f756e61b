/*
 * Leads from the splash screen to the main menu or to the guest login, depending on the build, the
 * connection and what this device has stored. CloseSplashScreen picks the route and, for an online
 * build with a connection, subscribes to the setup event before a login can start. That event
 * opens the menu and, on success, fetches the play counts. A failed login without a stored one
 * ends at the login screen instead.
 */
#include <string>

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "platform/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

namespace {

PlayFabManager* Backend() {
  return PlayFabManager::instance.get();
}

void Quit() {
  platform::Application::Quit();
}

// An integer as the backend keeps it; anything unreadable counts as 0.
int ParseCount(const std::string& text) {
  // "12" gives 12, while "12a" stops after two of three characters and gives 0. "-3" and
  // "3000000000" fall outside the accepted range and give 0 too; empty text makes stoll throw and
  // ends in the catch.
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used != text.size() || value < 0 || value > INT32_MAX) return 0;
    return static_cast<int>(value);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void IntroScreenUIController::CloseSplashScreen() {
  Handle<IntroScreenUIController> self = this;
  // An offline build needs neither connection nor backend: the stored flag alone chooses between
  // the name window and the menu.
  if (!OnlineBuild()) {
    if (!PlayerPreference::isLoggedIn()) {
      ShowWindow(UIWindows::GuestLoginWindow, [self] {
        if (self) self->SetDeselectedAvatars();
      });
    } else {
      ContinueToMainMenu();
    }
    return;
  }
  const bool stored = PlayerPreference::isLoggedIn();
  // The first check is silent, because a player with a stored login may enter the menu offline.
  // For anyone else it is repeated with its message, and Quit is passed as the follow-up.
  if (!CheckIfConnectedToInternet(false, {})) {
    if (stored) {
      ContinueToMainMenu();
    } else {
      CheckIfConnectedToInternet(true, Quit);
    }
    return;
  }
  // Subscribing comes before Login below, so that a setup event which follows quickly is not
  // missed.
  ListenForSetupComplete();
  if (CheckIfLoggedInToCurrentSession(false, {})) {
    HideScreen(UIScreens::SplashScreen, false, [self] {
      if (self) self->ContinueToMainMenu();
    });
  } else if (stored) {
    if (PlayFabManager* backend = Backend()) backend->Login(LoginType::Guest);
  } else if (PlayerPreference::defaultLangSelected()) {
    // With a language already chosen the login screen has nothing to ask, so the name window opens
    // directly.
    ShowGuestLoginWindow();
  } else {
    ShowScreen(UIScreens::LoginScreen, [self] {
      if (!self) return;
      self->SetDeselectedAvatars();
      self->ShowLoginScreenButtons();
    });
  }
}

void IntroScreenUIController::ListenForSetupComplete() {
  Handle<IntroScreenUIController> self = this;
  _setupComplete = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([self](bool success) {
    if (self) self->OnPlayfabSetupComplete(success);
  });
}

void IntroScreenUIController::SetDeselectedAvatars() {
  for (const auto& avatar : guestAvatars) {
    if (avatar && avatar->bgSprite) avatar->bgSprite->color = guestAvatarDeselectedColor;
  }
}

// The login screen has two stages: the language buttons show until a language is stored, then the
// guest window takes their place. A language tap calls this again to move on.
void IntroScreenUIController::ShowLoginScreenButtons() {
  if (!PlayerPreference::defaultLangSelected()) {
    if (selectLangButtons) selectLangButtons->SetActive(true);
    return;
  }
  if (selectLangButtons) selectLangButtons->SetActive(false);
  ShowGuestLoginWindow();
}

void IntroScreenUIController::ShowGuestLoginWindow() {
  if (!CheckIfConnectedToInternet(true, Quit)) return;
  Handle<IntroScreenUIController> self = this;
  ShowWindow(UIWindows::GuestLoginWindow, [self] {
    // The slide starts at 0.3, the position SetupGuestAvatars gave the row, so it does not jump.
    if (!self || !self->avatarScrollView) return;
    Handle<platform::ScrollRect> view = self->avatarScrollView;
    // The row slides to its start, so that the player sees it can be scrolled.
    platform::Tweener::Current()
        .Value(self->avatarScrollView, 0.3f, 0.0f, 1.0f,
               [view](float x) {
                 if (view) view->SetHorizontalNormalizedPosition(x);
               })
        .SetEase(platform::Ease::InOutCirc);
  });
}

void IntroScreenUIController::OnLogin(bool success, LoginType type, bool isNewAccount) {
  (void)type;
  (void)isNewAccount;
  // A stored login outweighs a failed attempt, so such a player is not sent back to the login
  // screen.
  if (success || PlayerPreference::isLoggedIn()) return;
  ShowLoginScreen();
}

void IntroScreenUIController::ShowLoginScreen() {
  // The failed login's event and the backend's notice both lead here; one screen change serves.
  if (UIScreen* login = GetScreen(UIScreens::LoginScreen); login && login->IsActive()) {
    ShowLoginScreenButtons();
    return;
  }
  Handle<IntroScreenUIController> self = this;
  ShowScreen(UIScreens::LoginScreen, [self] {
    if (self) self->ShowLoginScreenButtons();
  });
}

void IntroScreenUIController::SetSplashStatus(const std::string& text) {
  if (splashScreenStatusLabel) splashScreenStatusLabel->text = text;
}

void IntroScreenUIController::OnPlayfabSetupComplete(bool success) {
  // The subscription ends with the first event, so a later login does not bring the menu up again
  // through here. The menu opens after a failure as well.
  _setupComplete.Reset();
  ContinueToMainMenu();
  // A failed login knows nothing of the account: what this device keeps stays as it is.
  if (success) SetupGameSpecificStats();
}

void IntroScreenUIController::SetupGameSpecificStats() {
  PlayFabManager* backend = Backend();
  if (!backend || !backend->loggedInToCurrentSession()) return;
  // Pairs a backend key with the profile setter that receives its value; another count needs just
  // one more row.
  struct Stat {
    const char* key;
    void (*set)(int);
  };
  const Stat stats[] = {{Game::PLAYERDATA_GAMESPLAYEDCOUNT, &PlayerProfile::gamesPlayed},
                        {Game::PLAYERDATA_WINCOUNT, &PlayerProfile::winCount}};
  for (const Stat& stat : stats) {
    // The entry is captured by value, because the answer may arrive after the local table is gone.
    backend->GetLocalPlayerTitleData(stat.key, [backend, stat](bool found, std::string value) {
      if (found) {
        stat.set(ParseCount(value));
        return;
      }
      // A key the backend does not report starts at 0 on both sides: the profile takes 0 and the
      // same value is sent back.
      stat.set(0);
      backend->UpdateUserData(stat.key, "0", true);
    });
  }
}
