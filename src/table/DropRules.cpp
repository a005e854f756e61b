/*
 * Decides whether a card may join a pile at a given end card, and on which side. AdjacentTest
 * first checks the part's required size against the owner's progress, then PartKindOf picks the
 * kind of part and SideRule hands over to the rule for sets, runs or colour sets. An absent result
 * means the move was refused before any rule ran, while a default SideResult means that the rule
 * found no fit.
 */
#include "table/DropRules.h"

#include <algorithm>

#include "match/GameRules.h"
#include "match/Player.h"

namespace Velmora::DropRules {

namespace {

int Rank(const Card& card) {
  return static_cast<int>(card.cardRank());
}

bool AllWild(const CardList& pile) {
  return Game::IsAllWildCards(pile);
}

// `e` is the end card and `c` the new one. Skip is tested first, so it is refused even on wilds. A
// wild end in a longer mixed pile gets no special treatment: its own cardRank() must equal the new
// card's.
SideResult SetRule(const CardList& pile, const Card& e, const Card& c) {
  const std::size_t n = pile.size();
  if (c.cardRank() == CardRank::Skip) return {};
  if ((e.isWildCard() && Rank(c) >= 1 && Rank(c) <= 12 && n == 1) || c.isWildCard())
    return {true, DropCellSides::Both};
  if (AllWild(pile) && Rank(c) >= 1) return {true, DropCellSides::Both};
  if (Rank(c) == Rank(e)) return {true, DropCellSides::Both};
  return {};
}

SideResult ColorSetRule(const CardList& pile, const Card& e, const Card& c) {
  if (c.cardRank() == CardRank::Skip) return {};
  if (c.isWildCard()) return {true, DropCellSides::Both};
  if (e.isWildCard()) {
    // A wild end accepts any colour while it is alone or among wilds only; otherwise its
    // cardColor() decides.
    if (pile.size() == 1 || AllWild(pile) || e.cardColor() == c.cardColor())
      return {true, DropCellSides::Both};
    return {};
  }
  if (e.cardColor() == c.cardColor()) return {true, DropCellSides::Both};
  return {};
}

// Which side a card that fits above (up) or below (down) the end card goes.
SideResult RunSide(const CardList& pile, std::size_t k, const Card& e, const Card& c, bool up,
                   bool down) {
  const std::size_t n = pile.size();
  const bool first = k == 0, last = k + 1 == n;
  // With 4, 5, 6 and a 7 tested at the 6, only `up` holds and the result is Right. A fit at a card
  // that isn't the matching end still returns true, but with side None.
  if (up && !down) return {true, last ? DropCellSides::Right : DropCellSides::None};
  if (down && !up) return {true, first ? DropCellSides::Left : DropCellSides::None};
  if (!up && !down) return {};
  // From here both directions fit, which only a wild can do. The order of the tests matters,
  // because later ones override earlier ones. A wild on a lone 5 gets Both and on a lone 12 Left;
  // a wild on a lone 1 has already returned Right above.
  const int r = Rank(e);
  DropCellSides s = r == 1    ? DropCellSides::Right
                    : r == 12 ? DropCellSides::Left
                              : DropCellSides::None;
  if (e.isWildCard() && c.isWildCard() && AllWild(pile)) s = DropCellSides::Both;
  if (c.isWildCard() && n == 1 && r != 12) s = DropCellSides::Both;
  if (last && n >= 2 && r >= 1 && r <= 11) s = DropCellSides::Right;
  if (first && n >= 2 && r <= 10) return {true, DropCellSides::Left};
  if (last && n >= 2 && r == 12) return {true, DropCellSides::Left};
  return {true, s};
}

SideResult RunRule(const CardList& pile, std::size_t k, const Card& e, const Card& c) {
  const int n = static_cast<int>(pile.size());
  if (c.cardRank() == CardRank::Skip) return {};
  // On a lone wild, a 1 goes left and 2 to 11 go on both sides; a 12 falls through to the cases
  // below.
  if (e.isWildCard() && n == 1) {
    if (Rank(c) == 1) return {true, DropCellSides::Left};
    if (Rank(c) >= 2 && Rank(c) <= 11) return {true, DropCellSides::Both};
  }
  if (c.isWildCard()) {
    const bool up = e.isWildCard() ? true : Rank(e) >= 1;
    const bool down = e.isWildCard() ? (n < 2 || Rank(e) >= 2 || AllWild(pile)) : Rank(e) >= 2;
    return RunSide(pile, k, e, c, up, down);
  }
  if (AllWild(pile)) {
    // A card right of n wilds needs n ranks beneath it. With three wilds a 5 fits both sides, a 12
    // only the right, and a 3 only the left.
    if (Rank(c) > n) return {true, Rank(c) == 12 ? DropCellSides::Right : DropCellSides::Both};
    return {true, DropCellSides::Left};
  }
  // A plain card can't be one above and one below at once, so at most one flag is true.
  return RunSide(pile, k, e, c, Rank(c) == Rank(e) + 1, Rank(e) == Rank(c) + 1);
}

}  // namespace

// Goes by the phase's zero-based number. Only phases 1 and 2 look at `part`; the others return the
// same kind for any part, even one that has no required count.
PartKind PartKindOf(GamePhases phase, int part) {
  switch (static_cast<int>(phase)) {
    case 0:
    case 6:
    case 8:
    case 9:
      return PartKind::Set;
    case 1:
    case 2:
      return part == 0 ? PartKind::Set : part == 1 ? PartKind::Run : PartKind::None;
    case 3:
    case 4:
    case 5:
      return PartKind::Run;
    case 7:
      return PartKind::ColorSet;
    default:
      return PartKind::None;
  }
}

int GetRequiredCardsCountInPhase(GamePhases phase, int zoneID) {
  // One row per phase, one column per part; -1 means the phase has no second part. Invalid
  // arguments return the same -1.
  static constexpr int kCounts[kPhaseCount][2] = {{3, 3},  {3, 4}, {4, 4},  {7, -1}, {8, -1},
                                                  {9, -1}, {4, 4}, {7, -1}, {5, 2},  {5, 3}};
  if (!IsValidPhase(phase) || zoneID < 0 || zoneID > 1) return -1;
  return kCounts[static_cast<int>(phase)][zoneID];
}

SideResult SideRule(PartKind kind, const CardList& pile, std::size_t endIndex, const Card& c) {
  // Also covers an empty pile, where every index is out of range.
  if (endIndex >= pile.size() || !pile[endIndex]) return {};
  const Card& e = *pile[endIndex];
  switch (kind) {
    case PartKind::Set:
      return SetRule(pile, e, c);
    case PartKind::Run:
      return RunRule(pile, endIndex, e, c);
    case PartKind::ColorSet:
      return ColorSetRule(pile, e, c);
    case PartKind::None:
      break;
  }
  return {};
}

std::optional<SideResult> AdjacentTest(const Player& owner, GamePhases phase, int part,
                                       const CardList& pile, std::size_t endIndex,
                                       const CardPtr& c) {
  if (!c || endIndex >= pile.size() || !pile[endIndex]) return std::nullopt;
  const int required = GetRequiredCardsCountInPhase(phase, part);
  const int n = static_cast<int>(pile.size());
  const bool bothWild = pile[endIndex]->isWildCard() && c->isWildCard();
  // A full part (required equals n) takes nothing until its owner has completed the phase. Two
  // wilds meeting on a part of any other size take the first branch, where only the card that
  // would fill it is restricted: with 3 required and 2 present, a pile of wilds refuses a third.
  if (bothWild && required != n) {
    // A last wild would leave the part made of wilds only.
    if (required == n + 1 && (!owner.IsValidDroppableCard(*c, part) || AllWild(pile)))
      return std::nullopt;
  } else if (required == n && !owner.didCompleteCurPhase()) {
    return std::nullopt;
  }
  return SideRule(PartKindOf(phase, part), pile, endIndex, *c);
}

}  // namespace Velmora::DropRules
