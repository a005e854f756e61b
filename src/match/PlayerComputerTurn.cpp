#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Runtime.h"

// A plain computer turn: draw where a card can be had, then throw a card chosen at random. The
// computer player's own judgement replaces these two members.

namespace Velmora {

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
  VelmoraGame* match = Ctx::Match();
  if (hand.empty() || !isMyTurn() || !match) co_return;
  CardPtr card = hand[static_cast<std::size_t>(platform::CurrentRandom().Range(0, handCardsCount()))];
  if (card->cardRank() == CardRank::Skip) {
    Player* target = match->GetNextPlayer(_id + 1);
    OnPlayerValidDrop(CellType::SkipPlayer, 0, card, CardDragSourceType::Hand, DropCellSides::None,
                      PlayerType::Opponent, true);
    if (target && target != this) target->HitPlayerWithSkipCard();
  } else {
    OnPlayerValidDrop(CellType::DiscardPile, 0, card, CardDragSourceType::Hand, DropCellSides::None,
                      PlayerType::LocalPlayer, true);
  }
  _playedCurrentTurn = true;
  _playerTurnStarted = false;
  _didTakeCardInMyTurn = false;
  _didDropCardOnDiscardPileInMyTurn = false;
}

}  // namespace Velmora
