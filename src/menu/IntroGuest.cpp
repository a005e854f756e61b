/*
 * Builds the row of guest avatars and turns a picked avatar and a typed name into a player. A tap
 * on a cell reaches SelectAvatar, which leaves the index with the backend manager, where
 * SubmitUserName looks for it. An offline build then goes straight to the menu, while an online
 * build returns to the splash screen and logs in as a guest.
 */
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/SoundManager.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/PlayerNameRules.h"
#include "platform/Log.h"

using platform::Handle;
using namespace Velmora::Intro;
namespace NameRules = Velmora::PlayerNameRules;

void IntroScreenUIController::SetupGuestAvatars() {
  MakeAvatarCells(guestAvatarParent, guestAvatars, &IntroScreenUIController::SelectAvatar);
  if (avatarScrollView) avatarScrollView->SetHorizontalNormalizedPosition(0.3f);
}

// The member pointer decides what a tap does, so one builder can fill different rows with
// different handlers.
void IntroScreenUIController::MakeAvatarCells(
    platform::RectTransform* parent, std::vector<Handle<UIGuestAvatar>>& cells,
    void (IntroScreenUIController::*select)(platform::Image*, int)) {
  cells.clear();
  if (!guestAvatarPrefab || !parent) return;
  Handle<IntroScreenUIController> self = this;
  for (int i = 0; i < AvatarCount(); ++i) {
    UIGuestAvatar* cell = guestAvatarPrefab(parent);
    if (!cell) continue;
    cell->sceneObject()->SetActive(true);
    cell->SetAvatar(i);
    cell->index = i;
    if (auto* button = cell->GetComponent<OvraUiFramework::UIButton>()) {
      Handle<UIGuestAvatar> avatar = cell;
      // The handles are tested at the time of the tap, because the controller or the cell may be
      // gone by then.
      button->onButtonPressAction = [self, avatar, select] {
        if (self && avatar) ((*self).*select)(avatar->bgSprite, avatar->index);
      };
    }
    cells.emplace_back(cell);
  }
}

void IntroScreenUIController::SelectAvatar(platform::Image* background, int index) {
  // Only a picture of the skin's list can be a player's avatar.
  if (!IsAvatar(index)) {
    platform::Log::Warning("guest avatar " + std::to_string(index) + " is not in the list");
    return;
  }
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ClickOne, 1);
  // Clearing the whole row first leaves just the new pick highlighted.
  SetDeselectedAvatars();
  if (background) background->color = guestAvatarSelectedColor;
  if (PlayFabManager* backend = PlayFabManager::instance.get()) backend->guestAvatarIndex = index;
  PlayerPreference::avatarIndex(index);
}

void IntroScreenUIController::SubmitUserName() {
  if (!CheckIfConnectedToInternet(true, {})) return;
  SubmitUserName(guestNameInputField ? guestNameInputField->text() : std::string());
}

void IntroScreenUIController::SubmitUserName(const std::string& typed) {
  // The cleaned name is both the one checked and the one stored, so the rules apply to exactly
  // what is kept.
  const std::string name = NameRules::Clean(typed);
  if (!OnlineBuild()) {
    if (auto problem = NameRules::Problem(name, false)) return Alert(*problem);
    PlayerProfile::playerName(name);
    // CloseSplashScreen reads this flag at a later start and then skips the name window.
    PlayerPreference::isLoggedIn(true);
    // The window would stay over the menu otherwise.
    Handle<IntroScreenUIController> self = this;
    HideWindow(UIWindows::GuestLoginWindow, [self] {
      if (self) self->ContinueToMainMenu();
    });
    return;
  }
  PlayFabManager* backend = PlayFabManager::instance.get();
  // A missing backend gives -1, which fails IsAvatar, so this path ends in the avatar alert before
  // any login.
  const int avatar = backend ? backend->guestAvatarIndex : -1;
  if (!IsAvatar(avatar)) return Alert(LKeys::CHOOSESUITABLEAVATAR);
  if (auto problem = NameRules::Problem(name, true)) return Alert(*problem);
  PlayerProfile::playerName(name);
  Handle<IntroScreenUIController> self = this;
  // The steps are chained by callbacks: the window closes, the splash screen shows, and the login
  // begins after that.
  HideWindow(UIWindows::GuestLoginWindow, [self] {
    if (!self) return;
    self->ShowScreen(UIScreens::SplashScreen, [] {
      if (PlayFabManager* manager = PlayFabManager::instance.get()) {
        manager->Login(LoginType::Guest);
      }
    });
  });
}
