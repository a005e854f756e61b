/*
 * Moves the turn from seat to seat, at once or after a delay, with one cancellation source shared
 * by both ways. Offline, SetNextPlayerTurn starts the next seat itself and listens for its end
 * event, which can schedule the following advance. Online, the master only broadcasts the next
 * index, and NetworkGameOnSetNextPlayer starts the seat for an index it is given.
 */
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "platform/Log.h"

namespace Velmora {

namespace {
constexpr double kNextTurnDelay = 1.0;
}

// Cancels the old source before replacing it, so that a delayed advance still waiting does not
// pass the turn a second time.
void VelmoraGame::RenewAdvanceSource() {
  if (setNextPlayerTurnCancelToken) setNextPlayerTurnCancelToken->Cancel();
  setNextPlayerTurnCancelToken.emplace();
}

// A missing current seat does not block the advance; a turn already started does.
bool VelmoraGame::OnlineAdvanceAllowed() const {
  Player* current = currentPlayer();
  return Ctx::IsMaster() && (!current || !current->playerTurnStarted());
}

void VelmoraGame::AdvanceNow() {
  if (!Ctx::IsOnline()) {
    SetNextPlayerTurn();
  } else if (OnlineAdvanceAllowed()) {
    SetOnlineGameNextPlayerTurn();
  }
}

void VelmoraGame::SetNextPlayerTurnWithDelay(double delay) {
  if (_isGameOver) return;
  Ctx::Room().CancelTurnEndCheck();
  RenewAdvanceSource();
  AdvanceAfter(delay, setNextPlayerTurnCancelToken->Token()).Detach();
}

platform::Task<> VelmoraGame::AdvanceAfter(double delay, platform::CancellationToken token) {
  co_await platform::Delay(delay, token);
  AdvanceNow();
}

void VelmoraGame::SetNextPlayerTurnWithoutDelay() {
  if (_isGameOver) return;
  Ctx::Room().CancelTurnEndCheck();
  RenewAdvanceSource();
  AdvanceNow();
}

void VelmoraGame::SetNextPlayerTurn() {
  if (_isGameOver) return;
  int next = _currentPlayerIndex + 1;
  // Wraps after the last seat: with 4 players, index 3 gives 4, which becomes 0.
  _currentPlayerIndex = next >= totalPlayersCount ? 0 : next;
  Player* seat = currentPlayer();
  if (!seat) return;
  // Subscribed before SetTurn, so that a turn ending inside that call is still noticed.
  _turnEndSubscription = seat->onMyTurnEndEvent.Subscribe(
      [this](bool completed) { onCurrentPlayerEndTurn(completed); });
  seat->SetTurn();
}

void VelmoraGame::SetOnlineGameNextPlayerTurn() {
  if (!Ctx::IsMaster() || _isGameOver) return;
  int next = _currentPlayerIndex + 1;
  _currentPlayerIndex = next >= totalPlayersCount ? 0 : next;
  Ctx::Room().RaiseEvent(PunEvents::SET_TURN, _currentPlayerIndex, ReceiverGroup::All);
}

void VelmoraGame::NetworkGameOnSetNextPlayer(int playerIndex) {
  if (_isGameOver) return;
  // An unknown seat is refused before the index changes, so the current seat stays as it was.
  if (!SeatAt(playerIndex)) {
    platform::Log::Warning(
        Format("A turn was given to seat {0}, which this match does not have", playerIndex));
    return;
  }
  _currentPlayerIndex = playerIndex;
  currentPlayer()->SetTurn();
}

void VelmoraGame::CancelSetNextPlayerTurn() {
  if (setNextPlayerTurnCancelToken) setNextPlayerTurnCancelToken->Cancel();
}

void VelmoraGame::onCurrentPlayerEndTurn(bool completedPhase) {
  _turnEndSubscription.Reset();
  // True schedules nothing here; false brings the next seat after 1 s.
  if (!completedPhase) SetNextPlayerTurnWithDelay(kNextTurnDelay);
}

void VelmoraGame::CancelAsyncTasks() {
  _turnEndSubscription.Reset();
  if (setNextPlayerTurnCancelToken) setNextPlayerTurnCancelToken->Cancel();
  setNextPlayerTurnCancelToken.reset();
}

void VelmoraGame::Dispose() {
  // Goes first, so that no waiting advance finds the seats gone.
  CancelAsyncTasks();
  for (const PlayerPtr& seat : _players) {
    if (seat) seat->Dispose();
  }
  _players.clear();
  deck.reset();
}

}  // namespace Velmora
