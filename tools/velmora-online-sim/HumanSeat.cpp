#include "HumanSeat.h"

#include <algorithm>
#include <deque>
#include <map>

#include "match/ComputerResults.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"

namespace onlinesim {

using namespace Velmora;
using platform::Delay;

namespace {

constexpr double kThink = 1.0;
constexpr double kPerCard = 0.7;

VelmoraGameManager* Manager() {
  return VelmoraGameManager::instance;
}

// The cards each seat threw away lately, by id (a received record brings new card objects).
// Two seats that take each other's throws pass the same few cards round for ever while the
// deck stays full; a seat does not take back what it threw, as the computer player does not.
std::deque<int>& ThrownBy(const Player& seat) {
  static std::map<const Player*, std::deque<int>> thrown;
  return thrown[&seat];
}
constexpr std::size_t kThrowsRemembered = 12;

void RememberThrow(const Player& seat, const CardPtr& card) {
  std::deque<int>& thrown = ThrownBy(seat);
  thrown.push_back(card->uniqueID());
  if (thrown.size() > kThrowsRemembered) thrown.pop_front();
}

bool ThrewIt(const Player& seat, const CardPtr& card) {
  const std::deque<int>& thrown = ThrownBy(seat);
  return std::find(thrown.begin(), thrown.end(), card->uniqueID()) != thrown.end();
}

void Draw(Player& seat) {
  VelmoraGameManager* m = Manager();
  VelmoraGame* match = m ? m->gameInstance() : nullptr;
  if (!match || seat.didTakeCardInMyTurn()) return;
  CardPtr top = match->topDiscardPileCard();
  if (top && top->cardRank() != CardRank::Skip && seat.IsCardUseful(top) && !ThrewIt(seat, top)) {
    m->OnDiscardPileTap(top);
  } else if (CardPtr deck = match->topDeckCard()) {
    m->OnDeckTap(deck);
  } else if (match->CanTakeTopDiscardPileCard()) {
    m->OnDiscardPileTap(top);
  } else {
    m->OnDeckTap(nullptr);  // nothing to take anywhere: the draw counts as made
  }
}

// One drop on the own pile, trying the other end when the first is refused.
bool DropOnOwnPile(Player& seat, int pile, const CardPtr& card) {
  for (DropCellSides side : {DropCellSides::Right, DropCellSides::Left}) {
    if (!seat.CanMoveCardToBuildPile(pile, card, side)) continue;
    return seat.OnPlayerValidDrop(CellType::BuildPile, pile, card, CardDragSourceType::Hand, side,
                                  PlayerType::LocalPlayer, false);
  }
  return false;
}

platform::Task<> LayDownPhase(PlayerPtr seat, platform::CancellationToken token) {
  PhaseSearchResult found = seat->HasCompletePhaseInHand();
  if (!found.found) co_return;
  const std::optional<Meld>* parts[] = {&found.partOne, &found.partTwo};
  for (int pile = 0; pile < 2; ++pile) {
    if (!*parts[pile] || !(*parts[pile])->cards()) continue;
    CardList cards = *(*parts[pile])->cards();
    std::stable_sort(cards.begin(), cards.end(), [](const CardPtr& a, const CardPtr& b) {
      return a->cardRank() < b->cardRank();
    });
    for (const CardPtr& card : cards) {
      co_await Delay(kPerCard, token);
      DropOnOwnPile(*seat, pile, card);
    }
  }
  co_await Delay(kThink, token);
  if (seat->ValidateCurrentPhase()) {
    seat->CompletedCurrentPhase();
  } else {
    seat->CancelBuildPileDrop();
  }
}

Player* SkipTarget(const Player& seat) {
  VelmoraGame* match = Manager() ? Manager()->gameInstance() : nullptr;
  if (!match) return nullptr;
  for (const PlayerPtr& p : match->players()) {
    if (p && p->id() != seat.id() && p->canBeHitWithSkipCard()) return p.get();
  }
  return nullptr;
}

void Discard(Player& seat) {
  if (seat.Hand().empty() || seat.didDropCardOnDiscardPileInMyTurn()) return;
  CardPtr card = seat.GetLeastUseFulCardToDiscard();
  if (card->cardRank() == CardRank::Skip) {
    if (Player* target = SkipTarget(seat)) {
      if (seat.OnPlayerValidDrop(CellType::SkipPlayer, 0, card, CardDragSourceType::Hand,
                                 DropCellSides::None, PlayerType::Opponent, true)) {
        target->OnHitWithSkipCard(seat, card);
        seat.CancelTurnTimer();  // as the table's skip does
      }
      return;
    }
  }
  if (seat.OnPlayerValidDrop(CellType::DiscardPile, 0, card, CardDragSourceType::Hand,
                             DropCellSides::None, PlayerType::LocalPlayer, true))
    RememberThrow(seat, card);
}

}  // namespace

platform::Task<> PlayHumanTurn(PlayerPtr seat, const bool* away,
                               platform::CancellationToken token) {
  co_await Delay(kThink, token);
  while (*away) co_await Delay(kThink, token);
  Draw(*seat);
  co_await Delay(kThink, token);
  if (!seat->didCompleteCurPhase()) co_await LayDownPhase(seat, token);
  if (seat->didCompleteCurPhase() && !seat->didDropCardOnDiscardPileInMyTurn()) {
    co_await seat->MoveCardsToBuildPileIfPossible(token);
    co_await seat->TryAndDropCardsOnOtherCompletedPlayers(token);
    // Awaited on a line of its own: an await inside a condition is not safe with every compiler.
    const bool skipped = co_await seat->TryToHitOthersWithSkipCard(true, token);
    if (skipped) co_return;
  }
  if (seat->Hand().empty()) co_return;
  co_await Delay(kThink, token);
  while (*away) co_await Delay(kThink, token);
  Discard(*seat);
}

}  // namespace onlinesim
