/*
 * Works out the decisions of a single turn from the player's own analysis of its hand: which pile
 * to draw from, what to lay, whom to skip and what to throw. No function here plays a card itself;
 * the answer goes back as a card, a seat or a plan for the caller to carry out. Where the hand
 * analysis runs, a scope object puts the wilds back to rest before the function's caller sees the
 * hand again. Moves on laid parts are put to CanMoveCardToBuildPile first, and CardToDiscard asks
 * SkipTarget whether a Skip would have anybody to hit.
 */
#include "MoveChoice.h"

#include <algorithm>

#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora::play {

namespace {

int RankOf(const CardPtr& c) {
  return static_cast<int>(c->cardRank());
}

// The analysis gives hand wilds the values they would stand for; in the hand they stand for
// nothing until they are laid.
struct WildsReset {
  // Held by reference, so the player has to outlive the scope. The destructor also runs on early
  // returns, and after the return value has been built, so the answer is still worked out from the
  // analysed wilds.
  Player& me;
  ~WildsReset() { me.RestWildCardsInhand(); }
};

// The end a card goes to when the wanted one would not take it.
std::optional<DropCellSides> SideFor(const Player& owner, int part, const CardPtr& card,
                                     DropCellSides wanted) {
  // The wanted end is asked first and wins when both would take the card.
  const DropCellSides other =
      wanted == DropCellSides::Left ? DropCellSides::Right : DropCellSides::Left;
  if (owner.CanMoveCardToBuildPile(part, card, wanted)) return wanted;
  if (owner.CanMoveCardToBuildPile(part, card, other)) return other;
  return std::nullopt;
}

// Naturals before wilds, so that no part is ever all wild on the way.
CardList NaturalsFirst(const CardList& cards) {
  // The stable partition keeps the order inside both groups: wild, 5a, wild, 5b becomes 5a, 5b,
  // wild, wild.
  CardList out = cards;
  std::stable_partition(out.begin(), out.end(), [](const CardPtr& c) { return !c->isWildCard(); });
  return out;
}

// The computer's candidates for one laid part, in its order: cards that match a set's first
// card (or extend a run at either end), then wilds.
std::optional<PileMove> MoveOnPart(const CardList& hand, Player& owner, int part,
                                   BuildPhaseType kind) {
  const CardList* pile = owner.GetBuildPile(part);
  // A part that is missing or has no cards yet offers nothing to extend.
  if (!pile || pile->empty()) return std::nullopt;
  auto tryCard = [&](const CardPtr& card, DropCellSides wanted) -> std::optional<PileMove> {
    if (auto side = SideFor(owner, part, card, wanted)) return PileMove{&owner, part, card, *side};
    return std::nullopt;
  };
  if (kind == BuildPhaseType::Run) {
    // The ranks at the pile's two ends decide what fits. On a pile of 4-5-6-7, a natural 3 is
    // tried on the left and a natural 8 on the right; a run that starts at 1 or ends at 12 is
    // closed at that end.
    const int first = RankOf(pile->front()), last = RankOf(pile->back());
    for (const CardPtr& card : hand) {
      if (card->isWildCard() || !card->isNaturalCard()) continue;
      if (first > 1 && RankOf(card) == first - 1) {
        if (auto m = tryCard(card, DropCellSides::Left)) return m;
      }
      if (last < static_cast<int>(CardRank::Twleve) && RankOf(card) == last + 1) {
        if (auto m = tryCard(card, DropCellSides::Right)) return m;
      }
    }
  } else {
    const Card& key = *pile->front();
    for (const CardPtr& card : hand) {
      if (card->isWildCard() || !card->isNaturalCard()) continue;
      // A color set compares colors and the other kind of set compares ranks, in both cases
      // against the front card alone.
      const bool same = kind == BuildPhaseType::ColorSet ? card->cardColor() == key.cardColor()
                                                         : card->cardRank() == key.cardRank();
      if (same) {
        if (auto m = tryCard(card, DropCellSides::Left)) return m;
      }
    }
  }
  // A run that starts at rank 1 has no room below, so its wild asks for the right end. Elsewhere
  // the left is asked first, and SideFor still tries the other end if that is refused.
  const DropCellSides wildEnd = kind == BuildPhaseType::Run && RankOf(pile->front()) <= 1
                                    ? DropCellSides::Right
                                    : DropCellSides::Left;
  for (const CardPtr& card : hand) {
    if (!card->isWildCard()) continue;
    if (auto m = tryCard(card, wildEnd)) return m;
  }
  return std::nullopt;
}

}  // namespace

bool DrawsTheDiscard(Player& me, const VelmoraGame& match, const std::vector<int>& thrown) {
  WildsReset reset{me};
  CardPtr top = match.topDiscardPileCard();
  if (!top || top->cardRank() == CardRank::Skip) return false;
  // Without this, seat 0 could pick up the very card it had given up earlier in the hand.
  if (std::find(thrown.begin(), thrown.end(), top->uniqueID()) != thrown.end()) return false;
  return me.IsCardUseful(top);
}

std::optional<PhasePlan> PhaseToLay(Player& me) {
  // The lists in the plan are ordered before this scope ends, while the wilds still have the
  // values the search gave them.
  WildsReset reset{me};
  PhaseSearchResult found = me.HasCompletePhaseInHand();
  if (!found.found || !found.partOne) return std::nullopt;
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(me.currentGamePhase());
  auto order = [](const Meld& meld, std::optional<BuildPhaseType> kind) {
    // A run is laid from its low end, wilds where the search put them.
    return kind == BuildPhaseType::Run ? *meld.cards() : NaturalsFirst(*meld.cards());
  };
  PhasePlan plan;
  plan.partOne = order(*found.partOne, kindOne);
  // For a phase of one part, partTwo stays empty, which the driver reads as nothing more to stage.
  if (found.partTwo) plan.partTwo = order(*found.partTwo, kindTwo);
  return plan;
}

std::optional<PileMove> NextPileMove(Player& me, const VelmoraGame& match) {
  // The player goes in without a check that its own phase is down, so that is for the caller to
  // make sure of. The others join when they have laid down.
  std::vector<Player*> owners{&me};
  for (const PlayerPtr& seat : match.players()) {
    if (seat && seat.get() != &me && seat->didCompleteCurPhase()) owners.push_back(seat.get());
  }
  for (Player* owner : owners) {
    auto [kindOne, kindTwo] = Game::GetGamePhaseType(owner->currentGamePhase());
    const std::optional<BuildPhaseType> kinds[] = {kindOne, kindTwo};
    for (int part = 0; part < 2; ++part) {
      if (!kinds[part]) continue;
      // The search stops at the first move found, because laying it changes both the hand and the
      // pile the next search has to look at.
      if (auto move = MoveOnPart(me.Hand(), *owner, part, *kinds[part])) return move;
    }
  }
  return std::nullopt;
}

Player* SkipTarget(Player& me, const VelmoraGame& match, bool laidDownOnly) {
  Player* best = nullptr;
  for (const PlayerPtr& seat : match.players()) {
    if (!seat || seat.get() == &me || !seat->canBeHitWithSkipCard()) continue;
    if (laidDownOnly && !seat->didCompleteCurPhase()) continue;
    // The strict comparison leaves a tie with the earlier seat: with 5, 3 and 3 cards, the second
    // seat is chosen.
    if (!best || seat->handCardsCount() < best->handCardsCount()) best = seat.get();
  }
  return best;
}

CardPtr CardToDiscard(Player& me, const VelmoraGame& match) {
  if (me.Hand().empty()) return nullptr;
  CardPtr card;
  {
    WildsReset reset{me};
    card = me.GetLeastUseFulCardToDiscard();
  }
  // A Skip counts as unplayable when no seat at all may be hit, whether laid down or not, hence
  // the false.
  const bool skipWithoutTarget =
      !card || (card->cardRank() == CardRank::Skip && !SkipTarget(me, match, false));
  if (!skipWithoutTarget) return card;
  // The fallback takes the first card in hand order that is not a Skip, with no further weighing;
  // a hand of nothing but Skips ends in null.
  for (const CardPtr& other : me.Hand()) {
    if (other->cardRank() != CardRank::Skip) return other;
  }
  return nullptr;
}

}  // namespace Velmora::play
