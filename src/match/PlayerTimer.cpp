/*
 * Counts a seat's turn down in one-second steps and plays a card for it when time runs out.
 * Cancelling the timer's token ends the task at its next wait, before any automatic move.
 */
#include <optional>

#include "match/MatchContext.h"
#include "match/Player.h"

namespace Velmora {

namespace {
constexpr double kTick = 1.0;
constexpr double kAutoPlayDelay = 0.5;
}  // namespace

platform::Task<> Player::HandleTurnTimers() {
  RenewSource(turnTimerCancelToken);
  CancellationToken token = turnTimerCancelToken->Token();
  if (std::optional<RejoinedTurn> rejoin = Ctx::Room().TakeRejoinedTurn()) {
    RestoreTimerAfterRejoin(*rejoin);
  } else {
    turnTimer = PLAYERTURNTIMER;
  }
  onTimerTickEvent.Invoke(turnTimer);
  // From 3 it reports 2, 1 and 0, one second apart; the half second after that is a last chance to
  // cancel.
  while (turnTimer >= 1) {
    co_await platform::Delay(kTick, token);
    --turnTimer;
    onTimerTickEvent.Invoke(turnTimer);
  }
  _turn.didTimeout = true;
  co_await platform::Delay(kAutoPlayDelay, token);
  if (!turnCancelToken) turnCancelToken.emplace();
  co_await DropCardFromHandToDiscardPileAndEndTurn(turnCancelToken->Token());
  CancelTurnTimer();
}

void Player::RestoreTimerAfterRejoin(const RejoinedTurn& rejoin) {
  // A skip played just before the link went had ended that turn: the seat gets a whole one.
  const bool keepLeft = rejoin.lostInOwnTurn && _lastDroppedCardRank != CardRank::Skip;
  // A turn lost with 12 s left resumes at 12.
  turnTimer = keepLeft ? rejoin.secondsLeft : PLAYERTURNTIMER;
  onTimerTickEvent.Invoke(turnTimer);
}

void Player::CancelTurnTimer() {
  ReleaseSource(turnTimerCancelToken);
}

}  // namespace Velmora
