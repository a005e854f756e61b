/*
 * Sets up a seat, answers whose turn it is and who drives it, and manages the cancellation sources
 * behind its pending steps. Identity questions go through Ctx to the current match and manager, so
 * they are false when there is none. Steps running elsewhere hold tokens from the sources here;
 * releasing a source cancels them, and renewing it also makes a fresh one for the next step.
 */
#include "match/Player.h"

#include "core/Game.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"

namespace Velmora {

// The turn timer's source is the one not created here; it starts empty.
Player::Player()
    : turnCancelToken(std::in_place),
      addCardsToHandWithDelayCancelToken(std::in_place),
      endTurnWithDelayCancelToken(std::in_place),
      CheckIfBuildPileCompletedCancelToken(std::in_place) {}

Player::Player(PlayerType playerType, int id, bool isAI, int betAmount) : Player() {
  hand.clear();
  _id = id;
  _playerType = playerType;
  _isAI = isAI;
  _betAmount = betAmount;
  _realPlayerChangedAsAI = false;
  _winnerStanding = -1;
  // Comes from the current match's settings, so a seat built while no match is installed gets the
  // default phase.
  _currentGamePhase = Ctx::Settings().startPhase;
  // This writes shared state outside the seat: the latest local seat constructed sets the id.
  if (playerType == PlayerType::LocalPlayer) Game::localPlayerID = id;
}

Player::~Player() {
  // A pending step must never reach a seat that is gone, the pile check included.
  CancelAsyncTasks();
  ReleaseSource(CheckIfBuildPileCompletedCancelToken);
}

bool Player::isMyTurn() const {
  VelmoraGame* match = Ctx::Match();
  Player* current = match ? match->currentPlayer() : nullptr;
  // Seats are compared by id and not by address, so another record of the same seat gives the same
  // answer.
  return current && current->_id == _id;
}

bool Player::isLocalPlayer() const {
  VelmoraGameManager* manager = Ctx::Manager();
  Player* local = manager ? manager->localPlayer() : nullptr;
  return local && local->_id == _id;
}

bool Player::MayMove() const {
  if (!isMyTurn() || _turn.playedCurrentTurn || _turn.didDiscard) return false;
  // Once time has run out, only a drop made with _engineMove set gets through, and even that is
  // refused after a discard or a finished turn.
  return !_turn.didTimeout || _engineMove;
}

bool Player::IsDrivenHere() const {
  if (isLocalPlayer()) return true;
  // Online, a computer seat runs on the master client alone; otherwise several devices would play
  // the same seat.
  return _isAI && (!Ctx::IsOnline() || Ctx::IsMaster());
}

void Player::SetGamePhase(GamePhases phase) {
  _currentGamePhase = phase;
  _turn.Reset(SeatTurn::Moment::Cleared);
  _didCompleteCurrentPhase = false;
}

void Player::ResetStats() {
  _turn.Reset(SeatTurn::Moment::Cleared);
}

void Player::CreatePlayerProfile(const PlayerProfileCC& profileCC, bool isLastGamesGhost) {
  // The seat gets its own copy, so the name and avatar updates below do not touch the caller's
  // profile.
  _playerProfile = std::make_shared<PlayerProfileCC>(profileCC);
  _lastGamesGhost = isLastGamesGhost;
  if (Ctx::Settings().restoringSave && _id == 0) {
    PlayerProfileCC live = Ctx::Profiles().LocalProfileCard();
    _playerProfile->UpdateAvatarURL(live.avatarURL());
    _playerProfile->UpdateName(live.playerName());
  }
  // Read after the override above, so that a restored seat 0 shows the live name.
  _playerName = _playerProfile->playerName();
}

void Player::ReleaseSource(std::optional<CancellationTokenSource>& source) {
  // Cancelling comes before the reset so that steps already holding a token are told to stop.
  if (source) source->Cancel();
  source.reset();
}

void Player::RenewSource(std::optional<CancellationTokenSource>& source) {
  ReleaseSource(source);
  source.emplace();
}

platform::CancellationToken Player::EndTurnToken() {
  if (!endTurnWithDelayCancelToken) endTurnWithDelayCancelToken.emplace();
  return endTurnWithDelayCancelToken->Token();
}

std::optional<platform::CancellationToken> Player::TurnToken() const {
  // Unlike EndTurnToken, this never creates a source, so a caller can tell that the seat has been
  // released.
  if (!turnCancelToken) return std::nullopt;
  return turnCancelToken->Token();
}

void Player::ClearEvents() {
  onTimerTickEvent.Clear();
  onCardsAddedToHandEvent.Clear();
  onCardsAddedToNetworkPlayersStockPileEvent.Clear();
  onMyTurnBeginEvent.Clear();
  onMyTurnEndEvent.Clear();
  onOpponentValidBuildPileDropEvent.Clear();
  onValidOpponentDiscardPileDropEvent.Clear();
}

// Also drops the event subscriptions, so views must subscribe again if the seat lives on. The pile
// check's source is not released here; the destructor does that separately.
void Player::CancelAsyncTasks() {
  ReleaseSource(turnCancelToken);
  ReleaseSource(addCardsToHandWithDelayCancelToken);
  CancelTurnTimer();
  ReleaseSource(endTurnWithDelayCancelToken);
  ClearEvents();
}

std::string Player::ToString() const {
  return Format(
      "PlayerId {0}  name {1} type {2} isAI {3}  didTakeCard {4} handCardsCount {5} isMyTurn {6} "
      "_didTimeout {7} avatarID {8} didCompleteCurPhase {9}",
      _id, _playerName, _playerType, _isAI, _turn.didTakeCard, handCardsCount(), isMyTurn(),
      _turn.didTimeout, _avatarID, _didCompleteCurrentPhase);
}

}  // namespace Velmora
