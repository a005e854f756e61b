#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"

// A plain computer turn: draw where a card can be had, then end the turn. The computer
// player's own judgement replaces these two members.

namespace Velmora {

namespace {
constexpr double kEndTurnDelay = 0.2;
}

platform::Task<> Player::PlayAITurn(float cardThrowDelay, CancellationToken token) {
  if (_playedCurrentTurn) co_return;
  co_await platform::Delay(cardThrowDelay, token);
  VelmoraGameManager* manager = Ctx::Manager();
  if (!_didTakeCardInMyTurn && manager) {
    if (CardPtr top = manager->topDeckCard()) {
      manager->OnDeckTap(top);
    } else if (VelmoraGame* match = manager->gameInstance(); match && match->CanTakeTopDiscardPileCard()) {
      manager->OnDiscardPileTap(manager->topDiscardPileCard());
    }
    _didTakeCardInMyTurn = true;
  }
  co_await platform::Delay(cardThrowDelay, token);
  co_await DropCardFromHandToDiscardPileAndEndTurn(token);
  CancelTurnTimer();
}

platform::Task<> Player::DropCardFromHandToDiscardPileAndEndTurn(CancellationToken /*token*/) {
  if (hand.empty() || !isMyTurn()) co_return;
  EndTurnWithDelay(kEndTurnDelay, EndTurnToken()).Detach();
}

}  // namespace Velmora
