/*
 * Runs the end of a match: it shows the standings, counts down to the next match and handles
 * players who leave meanwhile. The countdown is a named routine whose position and length live in
 * members, so it can be stopped and resumed when the app goes to the background. Each path ends
 * either in a reload of both game scenes or in the main menu. A private room goes to the menu as
 * soon as its number of active players no longer fits the match.
 */
#include <cmath>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/VelmoraGameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RichText.h"
#include "table/GameSceneUIController.h"
#include "table/HudBasics.h"
#include "table/UIGameOverPanel.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"

using Velmora::Ctx::Room;
using Velmora::Hud::Loc;
using Velmora::Hud::MonotonicNow;

namespace {

constexpr float kToastTime = 2;
constexpr float kLeaverToastDelay = 2;
constexpr double kLeaverMenuDelay = 2;
// The leaver toast comes up after 2 seconds and stays for 2, so it is gone before the menu opens
// at 5.
constexpr float kShortRoomMenuDelay = 5;
constexpr double kReloadDelay = 1;
// Fewer seconds than this left after the background, and the match is not worth waiting for.
constexpr int kMinSecondsAfterBackground = 5;

// May be null, so each caller tests the result before using it.
Velmora::VelmoraGameManager* Manager() {
  return Velmora::VelmoraGameManager::instance;
}

}  // namespace

void GameSceneUIController::ShowGameOverScreen() {
  // The end of a match may be reported more than once (the phase and the hand); it ends once.
  if (_gameOverShown) return;
  _gameOverShown = true;
  _gameOverCountDownTime = kGameOverCountdown;
  _gamePaused = false;
  // Showing the screen is a routine of its own: the countdown below starts at once, even while the
  // screen is still waiting for a transition.
  StartRoutine([this](platform::CancellationToken token) {
    return ShowGameOverScreenWhenFree(std::move(token));
  });
  switch (Game::playMode()) {
    case PlayModes::Offline:
      // The match is over, so its save must not be there to be resumed.
      if (Manager()) Manager()->DeleteSaveFile();
      RestartGameWithCountdown();
      break;
    case PlayModes::OnlineRandom:
      RestartGameWithCountdown();
      break;
    case PlayModes::OnlinePrivate:
      if (PrivateRoomShortOfPlayers(false)) {
        InvokeDelayed(kLeaverToastDelay,
                      [] { DialogBox::ShowToastMessage(Loc(LKeys::OPPSLEFTTHEGAME), kToastTime); });
        GobackToMainMenuFromGameOverScreen(kShortRoomMenuDelay);
      } else {
        RestartGameWithCountdown();
      }
      break;
  }
}

platform::Task<> GameSceneUIController::ShowGameOverScreenWhenFree(
    platform::CancellationToken token) {
  // A screen asked for during a transition would be dropped: the standings wait for it.
  while (TransitionLock::IsLocked()) co_await platform::NextFrame(token);
  ShowScreen(UIScreens::GameOverScreen, [this] { ShowGameOverPanel(); });
}

void GameSceneUIController::ShowGameOverPanel() {
  Velmora::VelmoraGameManager* manager = Manager();
  if (!uiGameOverPanel || !manager) return;
  const Velmora::Player* local = manager->localPlayer();
  const std::vector<Velmora::Player*> winners = manager->GetPlayersInWinningOrder();
  // Players are compared by id, and a missing local player or an empty winners list counts as not
  // won.
  const bool won = local && !winners.empty() && winners.front()->id() == local->id();
  uiGameOverPanel->Init(won, winners, local);
}

// With 4 expected and 3 active both modes say true. With 5 active only the strict mode does, as it
// asks for an exact match. Outside private games the answer is false.
bool GameSceneUIController::PrivateRoomShortOfPlayers(bool onlyWhenFewer) const {
  if (Game::playMode() != PlayModes::OnlinePrivate) return false;
  const int active = Room().TotalActivePlayers();
  return onlyWhenFewer ? active < Game::totalPlayers : active != Game::totalPlayers;
}

void GameSceneUIController::LeaveShortRoom() {
  StopRoutine(kRestartRoutine);
  DialogBox::ShowToastMessage(Loc(LKeys::OPPLEFTTHEGAME), kToastTime);
  Invoke(kContinueToMainMenu, kLeaverMenuDelay);
}

// Stopping the old routine first ensures that two countdowns never run together; the count then
// starts again from its full length.
void GameSceneUIController::RestartGameWithCountdown() {
  StopRoutine(kRestartRoutine);
  _restartStep = 0;
  _restartSuspended = false;
  StartRoutine(kRestartRoutine, [this](platform::CancellationToken token) {
    return RestartCountdown(std::move(token));
  });
}

platform::Task<> GameSceneUIController::RestartCountdown(platform::CancellationToken token) {
  Game::isNewGame = false;
  // The step is a member, not a local, so a resumed routine carries on from where it was. With a
  // length of 5 the label shows 5, 4, 3, 2, 1.
  for (; _restartStep < _gameOverCountDownTime; ++_restartStep) {
    Velmora::Hud::CountdownStep(gameRestartCountdownLabel, LKeys::NEWGAMESTARTSIN,
                                _gameOverCountDownTime - _restartStep, 1.1f);
    if (PrivateRoomShortOfPlayers(false)) {
      // This stops the very routine that is running, so the return must follow at once.
      LeaveShortRoom();
      co_return;
    }
    co_await platform::WaitForSeconds(1.0, token);
  }
  // These checks come before the old match is destroyed: without a connection or a room, the
  // routine ends with that match still in place.
  if (Game::isOnlineGame()) {
    if (!CheckIfConnectedToInternet(true, [this] { ContinueToMainMenu(); }) || !Room().InRoom())
      co_return;
  }
  if (Manager()) Manager()->DestroyGameInstance();
  HideScreen(UIScreens::GameOverScreen, false, {});
  DialogBox::ShowLoadingScreen(Loc(LKeys::PLEASEWAIT));
  co_await platform::WaitForSeconds(kReloadDelay, token);
  Game::GCCollect();
  if (auto* scenes = platform::SceneManager::TryCurrent()) {
    // The single load replaces the scenes that are open and the additive one joins it, so the HUD
    // has to be requested second.
    scenes->LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single);
    scenes->LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive);
  }
}

void GameSceneUIController::GobackToMainMenuFromGameOverScreen(float delay) {
  InvokeDelayed(delay, [this] {
    DialogBox::ShowLoadingScreen(Loc(LKeys::PLEASEWAIT));
    ContinueToMainMenu();
  });
}

void GameSceneUIController::OnDisconnectedInGameOverScreen() {
  StopRoutine(kRestartRoutine);
  // Without this, a return from the background would start the count again.
  _restartSuspended = false;
}

void GameSceneUIController::OnPhotonPlayerLeftTheRoom(Velmora::Player* player) {
  if (!IsGameOverScreenShowing() || !Game::isOnlineGame()) return;
  // Only a shortage counts here. The toast shown on leaving the room then takes the place of the
  // one naming the player.
  if (PrivateRoomShortOfPlayers(true)) {
    LeaveShortRoom();
    return;
  }
  if (player) ShowPlayerLeftToast(*player);
}

bool GameSceneUIController::IsGameOverScreenShowing() const {
  return Game::uiScreen() == UIScreens::GameOverScreen;
}

void GameSceneUIController::ShowPlayerLeftToast(const Velmora::Player& leftPlayer) {
  if (leftPlayer.isAI()) return;
  DialogBox::ShowToastMessage(
      platform::EscapeRichText(leftPlayer.playerName()) + " " + Loc(LKeys::LEFTTHEGAME),
      kToastTime);
}

void GameSceneUIController::OnAppPause(bool paused) {
  if (paused) {
    pauseTime = MonotonicNow();
    // The count stands still while away, as the game itself does; the time away is taken off
    // once, on return.
    if (IsRoutineRunning(kRestartRoutine)) {
      StopRoutine(kRestartRoutine);
      _restartSuspended = true;
    }
    return;
  }
  // A negative value means that no pause was recorded, so a resume without a pause does nothing.
  if (pauseTime < 0) return;
  const double away = std::max(MonotonicNow() - pauseTime, 0.0);
  pauseTime = -1;
  if (Game::uiScreen() != UIScreens::GameOverScreen) return;
  // With a length of 10, stopped at step 2 (showing 8) and 3.7 seconds away, this gives 10 + 1 - 3
  // = 8. The step then moves to 3 and the label shows 5, three whole seconds fewer. The added 1
  // makes up for that extra step.
  const int left = std::max(0, _gameOverCountDownTime + 1 - static_cast<int>(std::floor(away)));
  if (left < kMinSecondsAfterBackground || !Room().InRoom()) {
    _restartSuspended = false;
    ContinueToMainMenu();
    return;
  }
  _gameOverCountDownTime = left;
  if (!_restartSuspended) return;
  _restartSuspended = false;
  // The second it was stopped in has gone by.
  ++_restartStep;
  // If the step has already reached the shortened length, the loop is skipped and the restart goes
  // ahead at once.
  StartRoutine(kRestartRoutine, [this](platform::CancellationToken token) {
    return RestartCountdown(std::move(token));
  });
}
