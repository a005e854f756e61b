/*
 * Starts and ends a seat's turn. SetTurn either passes over a skipped seat or runs TurnStartStep,
 * which resets the turn flags and then opens the piles for the local player or lets the computer
 * player act. EndTurnWithDelay closes the turn: flags and timer go at once, and after the wait the
 * end is announced through the room online or by the event offline.
 */
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"

namespace Velmora {

namespace {
constexpr double kSkippedTurnEndDelay = 0.1;
constexpr double kSkipButtonEndDelay = 0.1;
constexpr double kForcedEndDelay = 0.001;
constexpr float kComputerCardThrowDelay = 1.0f;
}  // namespace

void Player::SetTurn() {
  // A skipped seat played here starts no turn: the skip is announced and the turn ends 0.1 s
  // later.
  if (isMyTurn() && (isLocalPlayer() || _isAI) && _turn.hitWithSkipCard) {
    Ctx::Sound().PlayOneShot(AudioClips::ClickSoftLong, 0.9f);
    EndTurnToken();
    if (!Ctx::IsOnline()) {
      if (VelmoraGame* match = Ctx::Match()) match->OnTurnSetToSkippedPlayer(_id);
    } else if (isLocalPlayer() || (_isAI && Ctx::IsMaster())) {
      Ctx::Room().RaiseEvent(PunEvents::ON_TURN_SET_TO_SKIP_PLAYER, _id, ReceiverGroup::All);
    }
    // When the seat before has just emptied its hand, the end of that hand takes over.
    VelmoraGame* match = Ctx::Match();
    Player* previous = match ? match->GetPrevPlayer(_id - 1) : nullptr;
    if (previous && previous->handCardsCount() > 0 && IsDrivenHere()) {
      EndTurnWithDelay(kSkippedTurnEndDelay, EndTurnToken()).Detach();
    }
    return;
  }
  // ForceEndTurn cancels this same source to stop a turn that is being played.
  RenewSource(turnCancelToken);
  TurnStartStep(turnCancelToken->Token()).Detach();
}

// Locks the hand and opens both piles, so the player has to draw before he can play a card.
void Player::ApplyDrawFirstRule() {
  VelmoraGame* match = Ctx::Match();
  TableView& table = Ctx::Table();
  if (match && !match->CanDrawAnyCard()) {
    // Neither pile can give a card: the draw counts as made, or the hand would stay locked.
    _turn.didTakeCard = true;
    if (Ctx::IsOnline()) {
      Ctx::Room().RaiseEvent(PunEvents::ON_LOCALPL_PLAYER_DECK_TAP, _id, ReceiverGroup::Others);
    }
    table.ToggleHandInteractive(true);
    return;
  }
  table.ToggleHandInteractive(false);
  table.TopDiscardPileCardToggleInteractive(true);
  table.TopDeckCardToggleInteractive(true);
  table.ToggleDeckHighlight(true);
  table.ToggleDiscardPileHighlight(true);
}

platform::Task<> Player::TurnStartStep(CancellationToken token) {
  const bool online = Ctx::IsOnline();
  if (!online && !Ctx::Settings().showingTutorial) {
    if (VelmoraGameManager* manager = Ctx::Manager()) manager->SaveOfflineGameToDisk();
  }
  _turn.Reset(SeatTurn::Moment::TurnStart);

  const bool local = isLocalPlayer();
  // A seat that has already drawn is not sent to draw again; offline its hand is unlocked instead.
  if (!_turn.playerTurnStarted && local && !_turn.didTakeCard) {
    ApplyDrawFirstRule();
  } else if (!online && local && _turn.didTakeCard) {
    Ctx::Table().ToggleHandInteractive(true);
  }
  // Set after the test above, which would otherwise skip the draw rule.
  if (local || (_isAI && Ctx::IsMaster())) _turn.playerTurnStarted = true;

  const bool myTurn = isMyTurn();
  // Raised just by the device that plays the seat, so the others hear of the turn once.
  if (online && myTurn && (local || (_isAI && Ctx::IsMaster()))) {
    Ctx::Room().RaiseEvent(PunEvents::ON_MY_TURN_BEGIN, _id, ReceiverGroup::All);
  }

  if (myTurn && _isAI) {
    // Online the master alone plays the computer seats; elsewhere the step stops here.
    if (online && !Ctx::IsMaster()) co_return;
    if (!online) InvokeOnTurnBegin();
    co_await Port<ComputerTurnPort>::Get().PlayTurn(*this, kComputerCardThrowDelay, token);
  } else if (myTurn && local) {
    if (!Ctx::Settings().showingTutorial)
      Ctx::Sound().PlayOneShot(AudioClips::VoiceItsYourTurn, 1.0f);
    if (!online) InvokeOnTurnBegin();
  }
}

void Player::InvokeOnTurnBegin() {
  _turn.playerTurnStarted = true;
  onMyTurnBeginEvent.Invoke(false);
  VelmoraGame* match = Ctx::Match();
  // The seat's own turn begin comes back through the room, on a slow link after the turn has
  // ended here; a timer started then would play the seat's next turn.
  const bool turnRuns = !_turn.playedCurrentTurn && !_turn.didDiscard;
  if (match && match->isOnline() && isMyTurn() && _playerType == PlayerType::LocalPlayer &&
      match->useGameTimer() && turnRuns) {
    // An older countdown must stop first, or two would lower the same turnTimer.
    CancelTurnTimer();
    HandleTurnTimers().Detach();
  }
}

void Player::InvokeOnTurnEnd() {
  onMyTurnEndEvent.Invoke(false);
}

// The flags are reset before the wait. Cancelling the token therefore stops the announcement but
// does not bring the turn state back.
platform::Task<> Player::EndTurnWithDelay(double delay, CancellationToken cancelToken) {
  if (isMyTurn()) {
    _turn.Reset(SeatTurn::Moment::TurnEnd);
    // The timer goes with the turn: run out later, it would play a turn that is not this one.
    CancelTurnTimer();
  }
  co_await platform::Delay(delay, cancelToken);
  if (Ctx::IsOnline()) {
    Ctx::Room().RaiseEvent(PunEvents::ON_MY_TURN_END, _id, ReceiverGroup::All);
    co_return;
  }
  const MatchSettings& settings = Ctx::Settings();
  if (settings.showingTutorial && settings.tutorialStep == 7 && isLocalPlayer()) {
    Ctx::Sound().PlayOneShot(AudioClips::VioceTutTurnEnd, 1.0f);
  }
  InvokeOnTurnEnd();
}

void Player::ForceEndTurn() {
  // Stops the computer's play or an automatic move first, so that it cannot drop a card after the
  // forced end.
  if (turnCancelToken) turnCancelToken->Cancel();
  RenewSource(endTurnWithDelayCancelToken);
  EndTurnWithDelay(kForcedEndDelay, endTurnWithDelayCancelToken->Token()).Detach();
}

void Player::EndPlayersTurnAfterHittingSkipCardButton() {
  // With no cards left, the end of the hand takes over from the turn end.
  if (hand.empty()) return;
  EndTurnWithDelay(kSkipButtonEndDelay, EndTurnToken()).Detach();
}

}  // namespace Velmora
