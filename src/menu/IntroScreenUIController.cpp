/*
 * Runs the menu scene. While enabled, the controller listens to profile, coin, video and login
 * events and updates the menu's widgets from them. InitApp either shows the splash or, in a
 * session that is already logged in, goes through ContinueToMainMenu to ShowMainMenuScreen, and
 * OnMainMenuShown finishes the start once the menu is up. A timer calls GuardMainMenu if that
 * never happens. Widgets are checked before use, and callbacks that can outlive the menu hold a
 * Handle and test it first.
 */
#include "menu/IntroScreenUIController.h"

#include <cmath>

#include "account/Currency.h"
#include "account/GuestAvatars.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/StartUp.h"
#include "core/Utf8.h"
#include "match/Port.h"
#include "menu/AdsManager.h"
#include "menu/IntroContext.h"
#include "menu/LocalNotificationHandler.h"
#include "platform/Runtime.h"
#include "platform/tween/Tween.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"

#ifndef VELMORA_VERSION
// Used when the build does not define a version; the menu then shows "V 0".
#define VELMORA_VERSION "0"
#endif

using platform::Handle;
using namespace Velmora::Intro;

namespace {

// Shortens the name for display; the profile keeps it whole. The cut is made by the UTF-8 helper
// and not by bytes, so that an accented letter is not split in two.
std::string ShortName(const std::string& name) {
  return std::string(utf8::Prefix(name, IntroScreenUIController::MAXNAMELIMIT));
}

}  // namespace

void IntroScreenUIController::OnEnable() {
  UIController::OnEnable();
  SubscribeProfileEvents();
  // Install returns what was there before. Both earlier values are kept so that OnDisable can put
  // them back.
  _previousPort = Velmora::Port<IntroScreenPort>::Install(this);
  _previousShell = Velmora::Port<Velmora::OnlineShell>::Install(&_shell);
  _portsInstalled = true;
}

void IntroScreenUIController::OnDisable() {
  // Events are dropped first, so none arrives while the rest is being taken down.
  _events.Clear();
  _setupComplete.Reset();
  // The flag is read and cleared in one step, so a second OnDisable, or one without an OnEnable
  // before it, does not install stale pointers.
  if (std::exchange(_portsInstalled, false)) {
    Velmora::Port<IntroScreenPort>::Install(_previousPort);
    Velmora::Port<Velmora::OnlineShell>::Install(_previousShell);
  }
  UIController::OnDisable();
}

void IntroScreenUIController::OnDestroy() {
  // Nothing may reach a menu whose scene is gone.
  if (GameManager::instance && GameManager::instance->introScreenUIController == this) {
    // Cleared only while it still points here: if a newer menu has already registered itself, it
    // must stay registered.
    GameManager::instance->introScreenUIController = nullptr;
  }
}

void IntroScreenUIController::SubscribeProfileEvents() {
  // Starting from an empty set means a repeated call does not leave two subscriptions, which would
  // handle each event twice.
  _events.Clear();
  _events +=
      PlayerProfile::onPlayerXPModifiedEvent.Subscribe([this](int xp) { OnPlayerXPModified(xp); });
  _events += PlayerProfile::onPlayerNameUpdatedEvent.Subscribe(
      [this](const std::string& name) { OnPlayerNameUpdated(name); });
  _events += PlayerProfile::onPlayerFBImageUpdatedEvent.Subscribe(
      [this](const platform::Sprite* picture) { OnPlayerFBImageUpdated(picture); });
  _events += Currency::OnPlayerCoinsUpdatedEvent.Subscribe(
      [this](int previous, int current) { OnPlayerCoinsUpdated(previous, current); });
  // Online and offline coins share one handler, because the menu has one coins label for both.
  _events += PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.Subscribe(
      [this](int previous, int current) { OnPlayerCoinsUpdated(previous, current); });
  // The videos report on the main thread (their manager's inbox).
  _events += AdsManager::OnRewardAdLoadedEvent.Subscribe(
      [this](bool loaded) { OnRewardAdLoaded(loaded); });
  _events += PlayFabManager::onLoginEvent.Subscribe(
      [this](bool success, LoginType type, bool isNew, const std::optional<platform::Error>&) {
        // The error is not passed on; OnLogin is told whether the login succeeded, of what type it
        // was and whether the account is new.
        OnLogin(success, type, isNew);
      });
}

void IntroScreenUIController::InitApp() {
  UIController::InitApp();
  PingWebsiteToCheckInternet(5);
  // The menu starts with an empty choice and in offline mode, whatever the last game left behind.
  _choice = {};
  Game::SetGameMode(PlayModes::Offline);
  if (tutorialCanvas) tutorialCanvas->SetActive(false);
  if (versionLabel) versionLabel->text = "V " VELMORA_VERSION;
  if (GameManager::instance) GameManager::instance->introScreenUIController = this;
  // Applied before the first screen is shown, so that its texts come up in the stored language.
  ApplyStoredLanguage();
  if (CheckIfLoggedInToCurrentSession(false, {})) {
    // Back stays off until OnMainMenuShown turns it on again, so it cannot interrupt the menu on
    // its way in.
    canUseBackButton = false;
    ContinueToMainMenu();
  } else {
    canUseBackButton = true;
    ShowScreen(UIScreens::SplashScreen);
    InvokeDelayed(splashScreenDisplayDuration, [this] { CloseSplashScreen(); });
  }
  SetupGuestAvatars();
  // Runs on both paths: a player who skips the splash can still change the language in the
  // settings.
  WireLanguageButtons();
  UpdateSelectedLangColor();
}

void IntroScreenUIController::ContinueToMainMenu() {
  DialogBox::HideLoadingScreen();
  if (mainMenuProfileImage) {
    // The device's own pick until the account answers; an index not in the list shows the first.
    const platform::Sprite* own = GuestAvatars::Sprite(PlayerPreference::avatarIndex());
    mainMenuProfileImage->sprite = own ? own : GuestAvatars::Sprite(0);
  }
  Handle<IntroScreenUIController> self = this;
  // The picture may come late or not at all. A null one leaves the sprite set above, and the
  // handle covers a menu that has gone in the meantime.
  PlayerProfile::GetLocalPlayerProfileImage([self](const platform::Sprite* picture) {
    if (self && picture && self->mainMenuProfileImage) self->mainMenuProfileImage->sprite = picture;
  });
  ShowMainMenuScreen();
  RefreshMainMenuButtons();
  if (mainMenuProfileNameLabel) {
    // A name is text typed by a player, so it goes through SetUntrustedText instead of being
    // assigned like the program's own strings.
    mainMenuProfileNameLabel->SetUntrustedText(ShortName(PlayerProfile::playerName()));
  }
  if (mainMenuCoinsLabel) mainMenuCoinsLabel->text = std::to_string(PlayerProfile::totalCoins());
  // Reuses the event's handler to fill in the level and its bar at the start, without waiting for
  // experience to change.
  OnPlayerXPModified(PlayerProfile::playerXP());
  Game::SetUIState(UIScreens::MainMenuScreen);
  Game::rejoinedGameAfterDisconnection = false;
  // The first run's answers and a login's values reach the disk now, not only at a clean quit.
  PlayerPreference::Save();
}

void IntroScreenUIController::RefreshMainMenuButtons() {
  const bool online = OnlineBuild();
  // These lead to account and sharing features, so they are shown in an online build alone.
  for (platform::SceneObject* button : {shareOnFacebookButton, achievementsButton, friendsButton,
                                        playerProfileButton, leaderboardButton, titleNewsButton}) {
    if (button) button->SetActive(online);
  }
  if (inviteFriendsButton) inviteFriendsButton->SetActive(false);
}

void IntroScreenUIController::ShowMainMenuScreen() {
  _mainMenuShown = false;
  // Numbers this request so that its timer can recognise it. If the menu is asked for twice, the
  // numbers are 1 and 2; the first timer then finds 2 and does nothing, leaving the check to the
  // second.
  const int request = ++_menuShows;
  Handle<IntroScreenUIController> self = this;
  // A transition already running is let finish; one that never releases its lock is not.
  auto show = [self] {
    if (!self) return;
    if (TransitionLock::IsLocked()) TransitionLock::Release();
    self->ShowScreen(UIScreens::MainMenuScreen, [self] {
      if (self) self->OnMainMenuShown();
    });
  };
  if (!TransitionLock::IsLocked()) {
    show();
  } else {
    InvokeDelayed(UIScreen::SCREENANIMATIONTIME, show);
  }
  // If OnMainMenuShown has not run by this time, the normal show is taken as lost and the guard
  // puts the menu up.
  InvokeDelayed(kMenuGuardSeconds, [self, request] {
    if (self && self->_menuShows == request && !self->_mainMenuShown) self->GuardMainMenu();
  });
}

void IntroScreenUIController::GuardMainMenu() {
  // The show was dropped or its transition killed: the menu goes up as it is, without one.
  UIScreen* menu = GetScreen(UIScreens::MainMenuScreen);
  if (!menu) return;
  // The lock may still belong to the transition that was lost, so it is released before anything
  // is shown.
  TransitionLock::Release();
  for (const auto& screen : screens) {
    // Other open screens are closed first, so the menu does not share the canvas with one of them.
    // The menu itself is skipped in case it is already half shown.
    if (screen && screen.get() != menu && screen->IsActive()) screen->CloseScreen(true, {});
  }
  // The entry animation is switched off for this one show, and the old setting is put back right
  // after the call, so later shows animate as before.
  const bool animated = menu->hasEntryAnimation;
  menu->hasEntryAnimation = false;
  Handle<IntroScreenUIController> self = this;
  menu->ShowScreen([self] {
    if (self) self->OnMainMenuShown();
  });
  menu->hasEntryAnimation = animated;
}

void IntroScreenUIController::OnMainMenuShown() {
  // Tells the pending guard timer that there is nothing to do. The normal show and the guarded one
  // both end here.
  _mainMenuShown = true;
  canUseBackButton = true;
  Handle<IntroScreenUIController> rate = this;
  InvokeDelayed(kRatePromptDelay, [rate] {
    if (rate) rate->Rate();
  });
  // A video may have loaded before the menu was up, so the button is set from the present state
  // and does not wait for the next event. Without a manager it counts as not ready.
  OnRewardAdLoaded(AdsManager::instance && AdsManager::instance->rewardVideoReady());
  if (localNotificationHandler) localNotificationHandler->CheckForNotificationTap();
}

void IntroScreenUIController::OnPlayerXPModified(int xp) {
  (void)xp;  // the level comes from the profile's experience
  Handle<IntroScreenUIController> self = this;
  // The level comes back through a callback, so the handle is tested before the widgets are
  // touched. The last two values are not used here.
  Game::GetPlayerLevel([self](int level, float normalizedXP, bool didLevelup, float, float) {
    if (!self) return;
    if (self->mainMenuLevelLabel) {
      self->mainMenuLevelLabel->text = Game::GetLocTxt(LKeys::LEVEL) + " " + std::to_string(level);
    }
    if (self->mainMenuProfileLevelSlider) self->mainMenuProfileLevelSlider->TweenTo(normalizedXP);
    if (didLevelup) {
      // One level gained counts as one step towards each of the three achievements.
      for (const char* name : {"completelevel2", "completelevel5", "completelevel10"}) {
        IncrementAchievement(name, 1);
      }
    }
  });
}

void IntroScreenUIController::OnPlayerNameUpdated(const std::string& name) {
  if (mainMenuProfileNameLabel) mainMenuProfileNameLabel->SetUntrustedText(ShortName(name));
}

void IntroScreenUIController::OnPlayerFBImageUpdated(const platform::Sprite* picture) {
  if (picture && mainMenuProfileImage) mainMenuProfileImage->sprite = picture;
}

void IntroScreenUIController::OnPlayerCoinsUpdated(int previous, int current) {
  if (mainMenuCoinsLabel) {
    Handle<platform::Text> label = mainMenuCoinsLabel;
    // A count still running is stopped first; otherwise two tweens would write to the same label
    // in turn.
    platform::Tweener::Current().Cancel(mainMenuCoinsLabel);
    platform::Tweener::Current()
        .Value(mainMenuCoinsLabel, static_cast<float>(previous), static_cast<float>(current), 1.0f,
               [label](float v) {
                 // Fractions are cut off, so the label shows whole coins on the way: a value of
                 // 149.9 between 100 and 200 reads 149.
                 if (label) label->text = std::to_string(static_cast<long long>(std::trunc(v)));
               })
        .SetEase(platform::Ease::OutCubic)
        .SetDelay(0.1f);
  }
  // A clip that is already playing is left to finish, so quick changes move the number without
  // restarting the pop or the shake. An unchanged balance plays nothing.
  if (chipsAnimation && chipsAnimation->clip && previous != current &&
      !chipsAnimation->isPlaying()) {
    // From 450 to 500 the pill pops; from 500 to 450 it shakes.
    chipsAnimation->Play(current > previous ? kCoinsUpClip : kCoinsDownClip);
  }
}

void IntroScreenUIController::Alert(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK),
                  {});
}

void IntroScreenUIController::ShowWindowAfterClose(UIWindows window) {
  // From a close's callback: the closing window still counts as open, and closing it once more
  // would lose this show.
  if (UIWindow* w = GetWindow(window)) w->ShowWindow({});
}

// A window that was not built counts as not active, so callers need no null check of their own.
bool IntroScreenUIController::IsActive(UIWindows window) const {
  const UIWindow* w = GetWindow(window);
  return w && w->IsActive();
}
