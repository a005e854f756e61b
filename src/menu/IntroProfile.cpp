/*
 * Opens the windows that need a connection and handles news, the profile, its edit window and
 * logout. News answers are matched to a request number, so one that arrives after a cancel is
 * dropped. In the edit window a tapped avatar takes effect at once in the backend manager and the
 * preferences, while tmpGuestAvatarIndex holds the value to return to. Saving moves that value
 * forward; closing writes it back. Window changes are chained through HideWindow's callback, so
 * the next one opens after the last has gone.
 */
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Utf8.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/PlayerNameRules.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;
namespace NameRules = Velmora::PlayerNameRules;

namespace {

PlayFabManager* Backend() {
  return PlayFabManager::instance.get();
}

// -1 stands for no avatar chosen, and is also the answer when there is no backend manager.
int GuestAvatarIndex() {
  PlayFabManager* backend = Backend();
  return backend ? backend->guestAvatarIndex : -1;
}

// Without a backend manager the index is dropped here; callers that must keep it also write the
// preference.
void SetGuestAvatarIndex(int index) {
  if (PlayFabManager* backend = Backend()) backend->guestAvatarIndex = index;
}

void PlayTap() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1);
}

}  // namespace

// ---- Windows that need the internet and this run's login

void IntroScreenUIController::ShowFriendsWindow() {
  if (CheckOnline()) ShowWindow(UIWindows::FriendsWindow);
}

void IntroScreenUIController::ShowLeaderboardWindow() {
  if (CheckOnline()) ShowWindow(UIWindows::LeaderboardWindow);
}

void IntroScreenUIController::ShowAchievementsWindow() {
  if (CheckOnline()) ShowWindow(UIWindows::AchievementsWindow);
}

void IntroScreenUIController::ShowTitleNewsWindow() {
  if (!CheckOnline()) return;
  // A cancel, or a second request, makes the answer of this one come too late.
  const int request = ++_newsRequest;
  Handle<IntroScreenUIController> self = this;
  // Cancelling raises the number before hiding the window. If this request was 3 the counter
  // becomes 4, and both the opening callback and the answer, still holding 3, stop at their
  // checks.
  DialogBox::ShowLoadingScreen(Text(LKeys::FETCHINGNEWS), true, [self] {
    if (!self) return;
    ++self->_newsRequest;
    self->HideWindow(UIWindows::TitleNewsWindow, {});
  });
  ShowWindow(UIWindows::TitleNewsWindow, [self, request] {
    if (!self || request != self->_newsRequest) return;
    // Old news is cleared before the fetch, so it never shows under a new request.
    if (self->titleNewsTitleText) self->titleNewsTitleText->text.clear();
    if (self->titleNewsBodyText) self->titleNewsBodyText->text.clear();
    auto answer = [self, request](bool ok, const std::string& title, const std::string& body) {
      if (!self || request != self->_newsRequest) return;
      self->OnTitleNews(ok, title, body);
    };
    if (PlayFabManager* backend = Backend()) {
      backend->FetchTitleNews(answer);
    } else {
      // A missing backend takes the same route as a failed fetch, so the loading screen still
      // comes down and the player is told.
      answer(false, {}, {});
    }
  });
}

void IntroScreenUIController::OnTitleNews(bool ok, const std::string& title,
                                          const std::string& body) {
  // The player ended the wait; the window is closing.
  if (!DialogBox::showingLoadingScreen()) return;
  DialogBox::HideLoadingScreen();
  // On success the window stays open with its text. On failure either way out of the alert closes
  // it, since there is nothing to read.
  if (ok) {
    if (titleNewsTitleText) titleNewsTitleText->SetUntrustedText(title);
    if (titleNewsBodyText) titleNewsBodyText->SetUntrustedText(body);
    return;
  }
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::NONEWS), Text(LKeys::OK), [self](bool, bool) {
    if (self) self->HideWindow(UIWindows::TitleNewsWindow, {});
  });
}

// ---- The profile window

void IntroScreenUIController::ShowPlayerProfileWindow() {
  if (!CheckOnline()) return;
  OpenProfileWindow(false);
}

// fromClose is true when the call comes from another window's close callback, which needs
// ShowWindowAfterClose instead of ShowWindow. Texts that are at hand are filled at once; the
// picture and the level arrive through callbacks.
void IntroScreenUIController::OpenProfileWindow(bool fromClose) {
  if (fromClose) {
    ShowWindowAfterClose(UIWindows::ProfileWindow);
  } else {
    ShowWindow(UIWindows::ProfileWindow);
  }
  // A name given by a social network's login is not the player's to edit.
  const bool editable = PlayerPreference::loginType() != LoginType::Facebook;
  for (platform::SceneObject* button : {updateProfileButton, profileWindowEditNameButton}) {
    if (button) button->SetActive(editable);
  }
  if (profileWindowPlayerNameLabel) {
    profileWindowPlayerNameLabel->SetUntrustedText(PlayerProfile::playerName());
  }
  const struct {
    platform::Text* label;
    int value;
  } counts[] = {{profileWindowPlayerCoinsLabel, PlayerProfile::totalCoins()},
                {profileWindowGamePlayedStatsLabel, PlayerProfile::gamesPlayed()},
                {profileWindowWinCountLabel, PlayerProfile::winCount()}};
  for (const auto& count : counts) {
    if (count.label) count.label->text = std::to_string(count.value);
  }
  if (profileLoader) profileLoader->SetActive(true);
  Handle<IntroScreenUIController> self = this;
  PlayerProfile::GetLocalPlayerProfileImage([self](const platform::Sprite* picture) {
    if (!self) return;
    // With no picture the previous sprite stays, but the loader is hidden either way so it cannot
    // spin forever.
    if (picture && self->profileWindowPlayerProfileSprite) {
      self->profileWindowPlayerProfileSprite->sprite = picture;
    }
    if (self->profileLoader) self->profileLoader->SetActive(false);
  });
  // Blank until the level answer comes, so an older level is not shown meanwhile.
  if (profileWindowPlayerLevelLabel) profileWindowPlayerLevelLabel->text.clear();
  Game::GetPlayerLevel([self](int level, float normalizedXP, bool, float xp, float nextXP) {
    if (!self) return;
    if (platform::Text* label = self->profileWindowPlayerLevelLabel) {
      // Casting to whole numbers drops the fraction and the decimals to_string would print for a
      // float: level 7 with 350.6 of 500 reads 7 and 350/500.
      label->text = utf8::ToUpper(Text(LKeys::LEVEL)) + ": " + std::to_string(level) +
                    "\nXP      : " + std::to_string(static_cast<long long>(xp)) + "/" +
                    std::to_string(static_cast<long long>(nextXP));
    }
    if (self->profileWindowProfileLevelSlider) {
      self->profileWindowProfileLevelSlider->TweenTo(normalizedXP);
    }
  });
}

// ---- The edit window

void IntroScreenUIController::ShowUpdateProfileWindow() {
  // The row starts at 0.3, where the tween below also starts, so its slide to 0 begins without a
  // jump.
  if (updateAvatarScrollView) updateAvatarScrollView->SetHorizontalNormalizedPosition(0.3f);
  PlayTap();
  Handle<IntroScreenUIController> self = this;
  HideWindow(UIWindows::ProfileWindow, [self] {
    if (!self) return;
    // Taken before any cell can be tapped; CloseUpdateProfileWindow restores this value. The cells
    // are rebuilt next, before the window shows.
    self->tmpGuestAvatarIndex = GuestAvatarIndex();
    self->RebuildUpdateAvatarCells();
    UIWindow* edit = self->GetWindow(UIWindows::UpdateProfileWindow);
    if (!edit) return;
    edit->ShowWindow([self] {
      platform::ScrollRect* row = self ? self->updateAvatarScrollView : nullptr;
      if (!row) return;
      // The tween can outlive the row, so it holds a handle and tests it at each step.
      Handle<platform::ScrollRect> target = row;
      platform::Tweener::Current()
          .Value(row, 0.3f, 0.0f, 1.0f,
                 [target](float v) {
                   if (target) target->SetHorizontalNormalizedPosition(v);
                 })
          .SetEase(platform::Ease::InOutCirc);
    });
  });
}

// Destroys the old cells, makes new ones and resets the name field to the saved name, so an
// abandoned edit leaves no trace.
void IntroScreenUIController::RebuildUpdateAvatarCells() {
  for (const auto& cell : updateGuestAvatars) {
    if (cell) platform::Destroy(cell->sceneObject());
  }
  MakeAvatarCells(updateGuestAvatarParent, updateGuestAvatars,
                  &IntroScreenUIController::SelectUpdateAvatar);
  for (const auto& cell : updateGuestAvatars) {
    if (cell && cell->bgSprite) cell->bgSprite->color = guestAvatarDeselectedColor;
  }
  if (updateGuestNameInputField) updateGuestNameInputField->SetText(PlayerProfile::playerName());
  const int chosen = GuestAvatarIndex();
  // -1 marks no cell, and so does an index past the end: with 12 cells, 11 is the last that can be
  // highlighted.
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < updateGuestAvatars.size()) {
    const auto& cell = updateGuestAvatars[static_cast<std::size_t>(chosen)];
    if (cell && cell->bgSprite) cell->bgSprite->color = guestAvatarSelectedColor;
  }
}

// The index is checked before anything changes. The choice is written at once but not sent to the
// service; UpdateProfile sends it and CloseUpdateProfileWindow undoes it.
void IntroScreenUIController::SelectUpdateAvatar(platform::Image* background, int index) {
  if (!IsAvatar(index)) {
    platform::Log::Warning("guest avatar " + std::to_string(index) + " is not in the list");
    return;
  }
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ClickOne, 1);
  for (const auto& cell : updateGuestAvatars) {
    if (cell && cell->bgSprite) cell->bgSprite->color = guestAvatarDeselectedColor;
  }
  if (background) background->color = guestAvatarSelectedColor;
  SetGuestAvatarIndex(index);
  PlayerPreference::avatarIndex(index);
}

void IntroScreenUIController::SubmitUpdateUserName() {
  UpdateProfile(updateGuestNameInputField ? updateGuestNameInputField->text() : std::string());
}

// Avatar and name are both checked before the first write, so a refusal changes nothing and the
// window stays open. The cleaned name, not the typed one, is checked, stored and sent.
void IntroScreenUIController::UpdateProfile(const std::string& typed) {
  const std::string name = NameRules::Clean(typed);
  const int avatar = GuestAvatarIndex();
  if (!IsAvatar(avatar)) return Alert(LKeys::CHOOSESUITABLEAVATAR);
  if (auto problem = NameRules::Problem(name, true)) return Alert(*problem);
  PlayerProfile::playerName(name);
  // Offline, the backend manager keeps both writes until it is back.
  if (PlayFabManager* backend = Backend()) {
    // The avatar travels as its list index in text form, so avatar 4 is sent as "4" in the URL
    // field.
    backend->UpdateUserAvatarURL(std::to_string(avatar));
    backend->UpdateUserTitleDisplayName(name);
  }
  Handle<IntroScreenUIController> self = this;
  // Asked for after the new values are stored, so the menu's picture follows the saved avatar.
  PlayerProfile::GetLocalPlayerProfileImage([self](const platform::Sprite* picture) {
    if (self) self->OnPlayerFBImageUpdated(picture);
  });
  // The saved choice is the one a later close keeps.
  tmpGuestAvatarIndex = avatar;
  HideWindow(UIWindows::UpdateProfileWindow, [self] {
    // If the connection is gone the edit window still closes and the save stands; only the profile
    // window is not reopened.
    if (self && self->CheckOnline()) self->OpenProfileWindow(true);
  });
}

// Restores the avatar in both places a tap writes to. Opened with 2 and tapped on 5, closing
// brings back 2; after a save of 5 it would keep 5.
void IntroScreenUIController::CloseUpdateProfileWindow() {
  SetGuestAvatarIndex(tmpGuestAvatarIndex);
  PlayerPreference::avatarIndex(tmpGuestAvatarIndex);
  Handle<IntroScreenUIController> self = this;
  HideWindow(UIWindows::UpdateProfileWindow, [self] {
    if (self && self->CheckOnline()) self->OpenProfileWindow(true);
  });
}

// ---- Logout

void IntroScreenUIController::LogOutFromPlayfab() {
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::AREYOUSURETOLOGOUT), Text(LKeys::LOGOUT),
                  Text(LKeys::CANCEL), [self](bool yes, bool cancelled) {
                    if (self && yes && !cancelled) self->LogOut();
                  });
}

// Clears the typed name, the login flag and the manager's avatar before the login screen is
// reached. The stored avatar preference is left alone.
void IntroScreenUIController::LogOut() {
  if (guestNameInputField) guestNameInputField->Clear();
  PlayerPreference::isLoggedIn(false);
  SetGuestAvatarIndex(-1);
  // The backend session stays; the next accepted name logs in again as this device.
  ListenForSetupComplete();
  Handle<IntroScreenUIController> self = this;
  HideWindow(UIWindows::ProfileWindow, [self] {
    if (!self) return;
    // The avatar cells and buttons are reset in the screen's own callback, after the profile
    // window has closed and the login screen is shown.
    self->ShowScreen(UIScreens::LoginScreen, [self] {
      if (!self) return;
      self->SetDeselectedAvatars();
      self->ShowLoginScreenButtons();
    });
  });
}
