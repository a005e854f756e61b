/*
 * Works out what a card dropped on one of a player's two build piles does to the wild cards
 * involved, and checks whether the piles complete the current phase. A drop runs in two steps:
 * PlanWildRule picks the rule for the zone and returns either no value, which refuses the drop, or
 * a list of changes, which Apply then writes to the cards. CanMoveCardToBuildPile stops after the
 * plan and so changes nothing, while MoveCardToBuildPile applies it and then inserts the card. An
 * empty plan is a yes with nothing to change.
 */
#include <optional>
#include <utility>
#include <vector>

#include "match/GameRules.h"
#include "match/Player.h"

namespace Velmora {

namespace {

// What a wild rule would change; computed whole before anything is applied, so a placement
// that would give a wild a rank outside 0..13 is refused without a trace.
struct Change {
  // Apply dereferences this without a check. The null one in PlanSetLike merely holds reset values
  // and is never put into a plan.
  CardPtr card;
  // No value here or in color means that property stays as it is, so one struct serves both rank
  // rules and color rules.
  std::optional<CardRank> rank;
  std::optional<CardColors> color;
};
using Plan = std::vector<Change>;

// An empty plan from here says that no wild has to change, not that a natural card matches the
// pile; that match is not tested.
std::optional<Plan> PlanSetLike(const CardList& pile, const CardPtr& dropped, DropCellSides side,
                                bool byColor) {
  Plan plan;
  if (pile.empty()) return plan;
  auto changeTo = [byColor](const CardPtr& card, const Card& source) {
    return byColor ? Change{card, std::nullopt, source.cardColor()}
                   : Change{card, source.cardRank(), std::nullopt};
  };
  const Change reset = byColor ? Change{nullptr, std::nullopt, CardColors::Black}
                               : Change{nullptr, CardRank::Wild, std::nullopt};
  const bool allWild = Game::IsAllWildCards(pile);
  if (dropped->isWildCard()) {
    if (allWild) {
      // With no natural card to copy, the wilds in the pile go back to the neutral value. The
      // dropped wild is not in the plan and keeps what it has.
      for (const CardPtr& card : pile) plan.push_back({card, reset.rank, reset.color});
    } else if (side == DropCellSides::Left) {
      // A wild copies the card it lands beside: left of a pile whose front card is a 5, it becomes
      // a 5.
      plan.push_back(changeTo(dropped, *pile.front()));
    } else if (side == DropCellSides::Right) {
      plan.push_back(changeTo(dropped, *pile.back()));
    } else {
      plan.push_back({dropped, reset.rank, reset.color});
    }
  } else if (allWild) {
    // The first natural card settles the whole pile: an 8 dropped on three wilds turns all three
    // into 8s, whichever side it lands on.
    for (const CardPtr& card : pile) plan.push_back(changeTo(card, *dropped));
  }
  // One value out of range refuses the whole plan, and no card has been touched by then.
  for (const Change& c : plan) {
    if ((c.rank && !IsValidRank(*c.rank)) || (c.color && !IsValidColor(*c.color)))
      return std::nullopt;
  }
  return plan;
}

std::optional<Plan> PlanRun(const CardList& pile, const CardPtr& dropped, DropCellSides side) {
  Plan plan;
  if (pile.empty()) return plan;
  const bool allWild = Game::IsAllWildCards(pile);
  if (dropped->isWildCard()) {
    if (allWild) {
      for (const CardPtr& card : pile) plan.push_back({card, CardRank::Wild, std::nullopt});
      return plan;
    }
    int rank = static_cast<int>(CardRank::Wild);
    // The wild takes the rank just outside the run: left of a 4 it becomes 3, right of a 9 it
    // becomes 10. Left of a 0 would give -1, which the range check below refuses.
    if (side == DropCellSides::Left) rank = static_cast<int>(pile.front()->cardRank()) - 1;
    if (side == DropCellSides::Right) rank = static_cast<int>(pile.back()->cardRank()) + 1;
    if (!IsValidRank(static_cast<CardRank>(rank))) return std::nullopt;
    plan.push_back({dropped, static_cast<CardRank>(rank), std::nullopt});
    return plan;
  }
  // The pile has a natural card already, so its wilds keep their ranks. Whether the dropped card
  // continues the run is not tested here.
  if (!allWild) return plan;
  if (!IsValidRank(dropped->cardRank())) return std::nullopt;
  // The wilds count down from the dropped rank to its left or up to its right; a run never
  // wraps from 13 to 0, so a rank past either end refuses the drop.
  if (side == DropCellSides::Right || side == DropCellSides::Left) {
    const int step = side == DropCellSides::Right ? -1 : 1;
    int rank = static_cast<int>(dropped->cardRank());
    // Steps the rank before using it, so the first wild gets the dropped rank's neighbour and not
    // the dropped rank itself.
    auto give = [&](const CardPtr& card) {
      rank += step;
      plan.push_back({card, static_cast<CardRank>(rank), std::nullopt});
      return IsValidRank(static_cast<CardRank>(rank));
    };
    if (side == DropCellSides::Right) {
      // Starts at the back, the card nearest the drop. A 7 dropped right of three wilds gives 6,
      // 5, 4 from back to front, so the pile reads 4 5 6 7; walking forward would number it the
      // wrong way round. A 2 would reach -1 at the third wild and be refused.
      for (auto it = pile.rbegin(); it != pile.rend(); ++it)
        if (!give(*it)) return std::nullopt;
    } else {
      for (const CardPtr& card : pile)
        if (!give(card)) return std::nullopt;
    }
  } else if (pile.size() == 1) {
    plan.push_back({pile.front(), CardRank::Two, std::nullopt});
  }
  return plan;
}

// Writes through shared pointers, so every holder of the same card sees the new rank or color.
void Apply(const Plan& plan) {
  for (const Change& c : plan) {
    if (c.rank) c.card->UpdateWildCardRank(*c.rank);
    if (c.color) c.card->UpdateWildCardColor(*c.color);
  }
}

// False means refused with no card changed; a plan without entries still gives true.
bool ApplyIfAllowed(const std::optional<Plan>& plan) {
  if (!plan) return false;
  Apply(*plan);
  return true;
}

// The wild rule of a pile: the kind of that part of the phase. In a phase of two sets every
// zone past the first follows the second set.
std::optional<BuildPhaseType> WildRuleFor(GamePhases phase, int zoneID) {
  auto [one, two] = Game::GetGamePhaseType(phase);
  if (!one) return std::nullopt;
  // A phase with a single part uses its one kind for any zone number.
  if (zoneID == 0 || !two) return one;
  if (zoneID == 1) return two;
  // Zone 2 in a phase of two sets lands here. With mixed kinds it gets no rule, which PlanWildRule
  // treats as nothing to change, not as a refusal.
  if (*one == BuildPhaseType::Set && *two == BuildPhaseType::Set) return two;
  return std::nullopt;
}

std::optional<Plan> PlanFor(BuildPhaseType type, const CardList& pile, const CardPtr& dropped,
                            DropCellSides side) {
  switch (type) {
    case BuildPhaseType::Set:
      return PlanSetLike(pile, dropped, side, false);
    case BuildPhaseType::ColorSet:
      return PlanSetLike(pile, dropped, side, true);
    case BuildPhaseType::Run:
      return PlanRun(pile, dropped, side);
  }
  return std::nullopt;
}

// The dropped card must not be null, as it is dereferenced at once.
std::optional<Plan> PlanWildRule(const CardList& pile, const CardPtr& dropped, DropCellSides side,
                                 GamePhases phase, int zoneID) {
  // A skip card counts in no meld, so no pile takes one.
  if (dropped->isSkipCard()) return std::nullopt;
  // An empty pile has no neighbour to copy, so the card goes in with the rank and color it has.
  // The skip test comes first so that an empty pile refuses a skip card too.
  if (pile.empty() || !IsValidPhase(phase)) return Plan{};
  std::optional<BuildPhaseType> rule = WildRuleFor(phase, zoneID);
  if (!rule) return Plan{};
  return PlanFor(*rule, pile, dropped, side);
}

bool CheckPart(BuildPhaseType type, const CardList& pile, int count) {
  return Game::IsValidMeld(type, pile, count, type == BuildPhaseType::Set);
}

}  // namespace

bool Player::ValidateCurrentPhase() const {
  // The counts are dereferenced below after testing only the kinds, so both lookups must have
  // values in the same places.
  auto [types, counts] = std::pair(Game::GetGamePhaseType(_currentGamePhase),
                                   Game::GetGamePhaseCardsCount(_currentGamePhase));
  if (!types.first) return false;
  if (!CheckPart(*types.first, _buildPileStackOne, *counts.first)) return false;
  // In a phase with one part the second pile is not looked at, whatever it holds.
  return !types.second || CheckPart(*types.second, _buildPileStackTwo, *counts.second);
}

// Judges the second pile even when the first falls short, unlike ValidateCurrentPhase. NA marks a
// part the phase does not have.
std::pair<PhaseCompleResult, PhaseCompleResult> Player::ValidateCurrentPhaseIndividually() const {
  auto types = Game::GetGamePhaseType(_currentGamePhase);
  auto counts = Game::GetGamePhaseCardsCount(_currentGamePhase);
  auto result = [](bool ok) {
    return ok ? PhaseCompleResult::Complete : PhaseCompleResult::NotComplete;
  };
  if (!types.first) return {PhaseCompleResult::NA, PhaseCompleResult::NA};
  PhaseCompleResult one = result(CheckPart(*types.first, _buildPileStackOne, *counts.first));
  if (!types.second) return {one, PhaseCompleResult::NA};
  return {one, result(CheckPart(*types.second, _buildPileStackTwo, *counts.second))};
}

bool Player::IsValidDroppableCard(const Card& card, int zoneID) const {
  auto [one, two] = Game::GetGamePhaseType(_currentGamePhase);
  if (!one) return false;
  // Comes before the zone is examined, so a wild is accepted for any zone number.
  if (card.isWildCard()) return true;
  BuildPhaseType type = *one;
  const CardList* pile = &_buildPileStackOne;
  if (zoneID != 0) {
    const bool twoSets = two && *one == BuildPhaseType::Set && *two == BuildPhaseType::Set;
    if (!two || (zoneID != 1 && !twoSets)) return false;
    type = *two;
    pile = &_buildPileStackTwo;
  }
  // Tries the card on a copy, leaving the real pile alone. The candidate's own size is passed as
  // the count in place of the phase's, so a pile still being built is not measured against the
  // full phase.
  CardList candidate = *pile;
  candidate.push_back(std::make_shared<Card>(card));
  return Game::IsValidMeld(type, candidate, static_cast<int>(candidate.size()), false);
}

const CardList* Player::GetBuildPile(int buildPileIndex) const {
  if (buildPileIndex == 0) return &_buildPileStackOne;
  if (buildPileIndex == 1) return &_buildPileStackTwo;
  return nullptr;
}

CardList* Player::Pile(int buildPileIndex) {
  // The cast takes off just the const that as_const added; the player itself is not const here.
  return const_cast<CardList*>(std::as_const(*this).GetBuildPile(buildPileIndex));
}

bool Player::CanMoveCardToBuildPile(int buildPileIndex, const CardPtr& card,
                                    DropCellSides side) const {
  if (!card || (buildPileIndex != 0 && buildPileIndex != 1)) return false;
  const CardList& pile = buildPileIndex == 0 ? _buildPileStackOne : _buildPileStackTwo;
  // Makes the same plan as a real move and drops it, so asking does not alter a wild.
  return PlanWildRule(pile, card, side, _currentGamePhase, buildPileIndex).has_value();
}

// A null hitter skips the test on the hitter. The wild rule follows the phase of the pile's owner,
// not the hitter's.
bool Player::CanTakeHit(int buildPileIndex, const CardPtr& card, DropCellSides side,
                        const Player* hitter) const {
  return _didCompleteCurrentPhase && (!hitter || hitter->_didCompleteCurrentPhase) &&
         CanMoveCardToBuildPile(buildPileIndex, card, side);
}

bool Player::MoveCardToBuildPile(CardList& buildPile, const CardPtr& card, int buildPileIndex,
                                 DropCellSides dropCellSide, GamePhases gamePhase) {
  CardList* target = Pile(buildPileIndex);
  if (!target || !card) return false;
  // Must run before the insert: the plan reads the front and back cards as neighbours, and
  // afterwards the dropped card would be its own. The plan reads buildPile but the insert goes to
  // the pile of the index, so callers need to pass the same pile in both.
  if (!UpdateRankForWildCard(buildPile, card, dropCellSide, gamePhase, buildPileIndex))
    return false;
  if (dropCellSide == DropCellSides::Left) {
    target->insert(target->begin(), card);
  } else {
    // Every side other than Left appends.
    target->push_back(card);
  }
  return true;
}

bool Player::UpdateRankForWildCard(CardList& cards, const CardPtr& droppedCard, DropCellSides side,
                                   GamePhases gamePhase, int zoneID) {
  return ApplyIfAllowed(PlanWildRule(cards, droppedCard, side, gamePhase, zoneID));
}

// This function and the two after it apply one rule directly, bypassing the skip card refusal and
// the phase lookup.
bool Player::UpdateWildCardsRankForTypeSet(CardList& cards, const CardPtr& droppedCard,
                                           DropCellSides side) {
  return ApplyIfAllowed(PlanSetLike(cards, droppedCard, side, false));
}

bool Player::UpdateWildCardRanksForTypeRun(CardList& cards, const CardPtr& droppedCard,
                                           DropCellSides side) {
  return ApplyIfAllowed(PlanRun(cards, droppedCard, side));
}

bool Player::UpdateWildCardsRankForTypeColor(CardList& cards, const CardPtr& droppedCard,
                                             DropCellSides side) {
  return ApplyIfAllowed(PlanSetLike(cards, droppedCard, side, true));
}

}  // namespace Velmora
