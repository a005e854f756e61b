/*
 * Creates, shares and joins private rooms, and bounds how long each step may take. Two counters
 * decide which delayed callbacks still count: _wait numbers the loading screen for creating or
 * joining, and _friendsWait numbers the stay on the share window. Raising a counter outdates
 * callbacks holding the older number, so timers are never cancelled, only ignored. A failed wait
 * leaves the room, hides the loading screen and alerts the player.
 */
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "match/Port.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuRoomPort.h"
#include "menu/MenuShare.h"
#include "menu/RoomCodeRules.h"
#include "platform/Log.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

// ---- Waits: a loading screen the player may cancel, given up after a time limit.

int IntroScreenUIController::BeginWait(LKeys status) {
  const int wait = ++_wait;
  Handle<IntroScreenUIController> self = this;
  // The room may have been entered before the cancel, so it is left as well.
  DialogBox::ShowLoadingScreen(Text(status), true, [self, wait] {
    if (self && self->EndWait(wait)) self->LeaveRoomIfIn();
  });
  InvokeDelayed(kRoomWaitSeconds, [self, wait] {
    if (!self || !self->EndWait(wait)) return;
    // A loading screen that is gone was ended by whoever reported the failure.
    if (DialogBox::showingLoadingScreen()) self->FailWait(LKeys::NOTCONNECTEDTOPHOTON);
  });
  return wait;
}

// True for one caller per wait: whoever gets it owns the outcome and must finish the job.
bool IntroScreenUIController::EndWait(int wait) {
  if (wait != _wait) return false;
  ++_wait;
  return true;
}

// Does not end the wait itself; callers win EndWait first, so a failure is reported once.
void IntroScreenUIController::FailWait(LKeys reason) {
  LeaveRoomIfIn();
  DialogBox::HideLoadingScreen();
  Alert(reason);
}

void IntroScreenUIController::LeaveRoomIfIn() {
  if (Rooms().inRoom()) Rooms().LeaveRoom();
}

// ---- Creating a room

void IntroScreenUIController::CreatePrivateRoom() {
  if (!CheckOnline()) return;
  // A code another room holds is drawn again by the room manager, a few times at most.
  BeginWait(LKeys::CREATINGPRIVATEGAME);
  _choice.Publish();
  Rooms().CreatePrivateRoom(_choice.totalPlayers);
}

// Passing the current number always succeeds, which silences the cancel and timeout callbacks of
// CreatePrivateRoom.
void IntroScreenUIController::OnCreatePrivateRoom() {
  EndWait(_wait);
  DialogBox::HideLoadingScreen();
  ShowWindow(UIWindows::SharePrivateRoomCodeWindow);
  if (privateRoomCodeShareLabel) privateRoomCodeShareLabel->SetUntrustedText(Rooms().roomCode());
  // Waiting for friends ends by itself after a while, so the room is not held forever.
  const int wait = ++_friendsWait;
  Handle<IntroScreenUIController> self = this;
  InvokeDelayed(kFriendsWaitSeconds, [self, wait] {
    // Closing the window, starting the game or opening another room raises _friendsWait, so an old
    // timer cannot leave a newer room.
    if (!self || wait != self->_friendsWait ||
        !self->IsActive(UIWindows::SharePrivateRoomCodeWindow))
      return;
    self->LeaveRoomIfIn();
    self->HideWindow(UIWindows::SharePrivateRoomCodeWindow, {});
    self->Alert(LKeys::NOONEJOINED);
  });
}

// Outdates both counters first; otherwise a timer firing during the half second could leave the
// room about to be played.
void IntroScreenUIController::LoadLevelWithDelay() {
  EndWait(_wait);
  ++_friendsWait;
  DialogBox::ShowLoadingScreen(Text(LKeys::JOININGTHEGAME));
  LoadGameSceneAfter(0.5);
}

// Only the friends timer is stopped, and no loading screen is shown.
void IntroScreenUIController::WaitInPrivateGame() {
  ++_friendsWait;
  LoadGameSceneAfter(0.5);
}

void IntroScreenUIController::CloseSharePrivateGameWindow() {
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::SURECANCELTHEGAME), Text(LKeys::QUIT),
                  Text(LKeys::CANCEL), [self](bool quit, bool cancelled) {
                    if (!self || !quit || cancelled) return;
                    ++self->_friendsWait;
                    Rooms().LeaveRoom();
                    self->HideWindow(UIWindows::SharePrivateRoomCodeWindow, {});
                  });
}

void IntroScreenUIController::SharePrivateRoomCode() {
  if (!CheckIfConnectedToInternet(true, {})) return;
  std::string message;
  if (PlayFabManager* backend = PlayFabManager::instance.get()) {
    message = backend->shareUrlAvailablePlatformsMessage();
  }
  // A stored room name takes precedence over the code of the current room.
  const std::string code = Game::roomName.empty() ? Rooms().roomCode() : Game::roomName;
  Velmora::ShareText("Hi there,\n    I want to play " + GameTitle() +
                     " with you!\n Please download and install the game.\n" + message +
                     "\n\nAfter installing the game, tap on Play with Friends button and tap Join "
                     "button and enter this Room code: " +
                     code + "\n\nThanks.");
}

// ---- Joining by code

void IntroScreenUIController::JoinPrivateRoom() {
  JoinPrivateRoom(privateRoomCodeInputField ? privateRoomCodeInputField->text() : std::string());
}

// Serves both typed codes and invites. The code is checked before the wait begins, so a malformed
// one brings an alert without a loading screen, and any current room is left before joining
// another.
void IntroScreenUIController::JoinPrivateRoom(const std::string& code) {
  if (!CheckOnline()) return;
  if (!Velmora::IsValidRoomCode(code)) {
    Alert(LKeys::ENTERVALIDROOMCODE);
    return;
  }
  const int wait = BeginWait(LKeys::PLEASEWAIT);
  LeaveRoomIfIn();
  _choice.Publish();
  if (Rooms().inLobby()) {
    Rooms().JoinRoom(code);
    return;
  }
  Handle<IntroScreenUIController> self = this;
  Rooms().JoinLobby([self, wait, code](bool joined) {
    // Only compares the number, because the wait must outlast JoinRoom: LoadLevelWithDelay ends it
    // on success, and until then cancel and time limit still apply.
    if (!self || wait != self->_wait) return;
    if (joined) {
      Rooms().JoinRoom(code);
    } else {
      self->EndWait(wait);
      self->FailWait(LKeys::NOTCONNECTEDTOPHOTON);
    }
  });
}

void IntroScreenUIController::CloseEnterPrivateRoomCodeWindow() {
  Handle<IntroScreenUIController> self = this;
  // The bet window returns only after this one has closed, with the version message shown again as
  // for any private game.
  HideWindow(UIWindows::EnterPrivateRoomCodeWindow, [self] {
    if (!self) return;
    if (self->multiplayerVersionMessageLabel) self->multiplayerVersionMessageLabel->SetActive(true);
    self->ShowWindowAfterClose(UIWindows::SelectBetAmountWindow);
  });
}
