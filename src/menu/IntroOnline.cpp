/*
 * Takes the player from an online button to a running game or a private room. The entry buttons
 * pass the gates and OpenBetWindow stores the mode in _choice; once a bet is picked,
 * SelectBetAndContinueToPlayOnline branches on that stored mode. Random play only needs the lobby
 * before the game scene loads, while private play goes on to an invite's room, a new room or a
 * typed code.
 */
#include "account/AccountPorts.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "match/Port.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuRoomPort.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

bool IntroScreenUIController::CheckOnline() {
  return CheckIfConnectedToInternet(true, {}) && CheckIfLoggedInToCurrentSession(true, {});
}

void IntroScreenUIController::PlayOnlineRandom() {
  if (PassOnlineGates()) OpenBetWindow(PlayModes::OnlineRandom);
}

void IntroScreenUIController::PlayOnlinePrivate() {
  if (PassOnlineGates()) OpenBetWindow(PlayModes::OnlinePrivate);
}

// Skips PassOnlineGates, so neither the tutorial nor the friends refresh happens here; the
// connection is first checked once a bet is picked.
void IntroScreenUIController::JoinPrivateGameThroughNotification() {
  OpenBetWindow(PlayModes::OnlinePrivate);
}

// Friends data is requested before the tutorial check, so a first-time player gets it too.
// Starting the tutorial returns false, which keeps the bet window shut.
bool IntroScreenUIController::PassOnlineGates() {
  if (!CheckOnline()) return false;
  if (PlayFabManager* backend = PlayFabManager::instance.get()) backend->GetAndUpdateFriendsData();
  if (!PlayerPreference::didShowTutorial()) {
    CreateTutorial(true);
    return false;
  }
  return true;
}

void IntroScreenUIController::OpenBetWindow(PlayModes mode) {
  // The connection shows its own update dialog.
  if (Rooms().CheckForNewVersion()) return;
  // A balance equal to the minimum passes. Nothing is stored until both checks pass, so a refused
  // player keeps the previous mode.
  if (PlayerProfile::totalCoins() < Game::ONLINEMINBETAMOUNT) {
    ShowNotEnoughCoinsDialog();
    return;
  }
  _choice.playMode = mode;
  Game::SetGameMode(mode);
  if (multiplayerVersionMessageLabel) {
    multiplayerVersionMessageLabel->SetActive(mode == PlayModes::OnlinePrivate);
  }
  ShowWindow(UIWindows::SelectBetAmountWindow);
}

void IntroScreenUIController::SelectBetAndContinueToPlayOnline() {
  if (!CheckOnline()) return;
  _choice.isNewGame = true;
  if (_choice.playMode == PlayModes::OnlineRandom) {
    if (Rooms().inRoom()) Rooms().LeaveRoom();
    Handle<IntroScreenUIController> self = this;
    auto enter = [self] {
      if (self) self->LoadGameSceneAfter(0.01);
    };
    // Already in the lobby there is no answer to wait for, so this loading screen has no wait
    // number and no cancel.
    if (Rooms().inLobby()) {
      DialogBox::ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
      enter();
      return;
    }
    const int wait = BeginWait(LKeys::PLEASEWAIT);
    Rooms().JoinLobby([self, wait, enter](bool joined) {
      // EndWait fails once the player cancelled or the time limit passed, so a late answer cannot
      // start a game.
      if (!self || !self->EndWait(wait)) return;
      if (joined) {
        enter();
      } else {
        self->FailWait(LKeys::NOTCONNECTEDTOPHOTON);
      }
    });
    return;
  }
  if (_choice.playMode != PlayModes::OnlinePrivate) return;
  // Joining starts early without a callback; JoinPrivateRoom tests inLobby() again and waits by
  // itself if needed.
  if (!Rooms().inLobby()) Rooms().JoinLobby({});
  if (Game::acceptingInvite) {
    JoinPrivateRoom(Game::roomCodeForInvitedGame);
    return;
  }
  if (!CheckOnline()) return;
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(
      Text(LKeys::PRIVATEGAME), Text(LKeys::CREATEORJOINROOM), Text(LKeys::CREATEROOM),
      Text(LKeys::JOINROOM),
      [self](bool create, bool cancelled) {
        if (!self || cancelled) return;
        if (create) {
          self->OfferPrivateRoom();
          return;
        }
        self->ShowWindow(UIWindows::EnterPrivateRoomCodeWindow, [self] {
          if (self && self->privateRoomCodeInputField) self->privateRoomCodeInputField->Clear();
        });
      },
      true);
}

// Resets the choice to two players with the timer on and sets the widgets to match. The room
// itself is made later, by CreatePrivateRoom.
void IntroScreenUIController::OfferPrivateRoom() {
  _choice.totalPlayers = 2;
  _choice.useMultiplayerTimer = true;
  if (useMPTimerPanel) useMPTimerPanel->SetActive(true);
  if (_selectPlayerCountPanel)
    _selectPlayerCountPanel->SetAnchoredPosition(_mpPlayerCountSelectorPos);
  if (useMPTimerLabel) useMPTimerLabel->text = Text(LKeys::ON);
  ChangePrivateGamePlayersCountButton();
  ShowWindow(UIWindows::CardsCountSelectorWindow);
  IncrementAchievement("playonePrivateGame", 1);
}
