/*
 * Answers what a phase asks for and whether a list of cards forms a valid meld. The phase getters
 * read one table through RowOf. IsValidMeld picks one of three checks, which share CheckPairs and
 * differ in their test on neighbouring cards. Wilds are judged by the rank or colour they carry at
 * that moment, so they must be assigned before a list is checked.
 */
#include "match/GameRules.h"

#include <algorithm>

namespace Game {

using Velmora::CardList;
using Velmora::GamePhases;

namespace {

struct PhasePart {
  BuildPhaseType type;
  int count;
  LKeys name;
};
struct PhaseRow {
  PhasePart one;
  std::optional<PhasePart> two;
};

constexpr BuildPhaseType S = BuildPhaseType::Set;
constexpr BuildPhaseType R = BuildPhaseType::Run;
constexpr BuildPhaseType C = BuildPhaseType::ColorSet;

// Indexed by the integer value of the phase, so the rows must keep the order of GamePhases. An
// empty second part marks a phase of one meld.
const PhaseRow kPhaseTable[Velmora::kPhaseCount] = {
    {{S, 3, LKeys::SETOFTHREE}, PhasePart{S, 3, LKeys::SETOFTHREE}},
    {{S, 3, LKeys::SETOFTHREE}, PhasePart{R, 4, LKeys::RUNOFFOUR}},
    {{S, 4, LKeys::SETOFFOUR}, PhasePart{R, 4, LKeys::RUNOFFOUR}},
    {{R, 7, LKeys::RUNOFSEVEN}, std::nullopt},
    {{R, 8, LKeys::RUNOFEIGHT}, std::nullopt},
    {{R, 9, LKeys::RUNOFNINE}, std::nullopt},
    {{S, 4, LKeys::SETOFFOUR}, PhasePart{S, 4, LKeys::SETOFFOUR}},
    {{C, 7, LKeys::SEVENCARDSOFONECOLOR}, std::nullopt},
    {{S, 5, LKeys::SETOFFIVE}, PhasePart{S, 2, LKeys::SETOFTWO}},
    {{S, 5, LKeys::SETOFFIVE}, PhasePart{S, 3, LKeys::SETOFTHREE}},
};

const PhaseRow* RowOf(GamePhases phase) {
  // A value outside the table gives null, which the getters turn into a pair of empty optionals.
  return Velmora::IsValidPhase(phase) ? &kPhaseTable[static_cast<int>(phase)] : nullptr;
}

// Shared frame of the three checks: size, the all-wild rule, no skip card (it never counts in
// a meld), then each neighbouring pair.
template <class PairOk>
bool CheckPairs(const CardList& cards, int required, bool complete, PairOk ok) {
  if (static_cast<int>(cards.size()) < required) return false;
  if (complete && IsAllWildCards(cards)) return false;
  // A single card has no neighbour to compare and would pass the loop untested if required were 1
  // or less.
  if (cards.size() < 2) return false;
  // The test includes the wild flag, so a wild standing for 13 is let through and can follow a 12
  // in a run.
  if (std::any_of(cards.begin(), cards.end(), [](const auto& c) { return c->isSkipCard(); }))
    return false;
  for (std::size_t i = 1; i < cards.size(); ++i) {
    if (!ok(*cards[i - 1], *cards[i])) return false;
  }
  return true;
}

}  // namespace

PhaseTypes GetGamePhaseType(GamePhases phase) {
  const PhaseRow* row = RowOf(phase);
  if (!row) return {};
  return {row->one.type, row->two ? std::optional(row->two->type) : std::nullopt};
}

PhaseCounts GetGamePhaseCardsCount(GamePhases phase) {
  const PhaseRow* row = RowOf(phase);
  if (!row) return {};
  return {row->one.count, row->two ? std::optional(row->two->count) : std::nullopt};
}

std::pair<std::optional<LKeys>, std::optional<LKeys>> GetPhaseName(GamePhases phase) {
  const PhaseRow* row = RowOf(phase);
  if (!row) return {};
  return {row->one.name, row->two ? std::optional(row->two->name) : std::nullopt};
}

bool IsValidSet(const CardList& cards, int required, bool complete) {
  return CheckPairs(cards, required, complete,
                    [](const auto& a, const auto& b) { return a.cardRank() == b.cardRank(); });
}

bool IsValidRun(const CardList& cards, int required, bool complete) {
  // Sorting a copy leaves the caller's order alone. Cards 6, 4, 5 become 4, 5, 6 and pass; 4, 5,
  // 5, 6 fails, since the second 5 is not one above the first.
  CardList sorted = cards;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->cardRank() < b->cardRank(); });
  return CheckPairs(sorted, required, complete, [](const auto& a, const auto& b) {
    return static_cast<int>(b.cardRank()) == static_cast<int>(a.cardRank()) + 1;
  });
}

bool IsValidColorSet(const CardList& cards, int required, bool complete) {
  return CheckPairs(cards, required, complete,
                    [](const auto& a, const auto& b) { return a.cardColor() == b.cardColor(); });
}

bool IsAllWildCards(const CardList& cards) {
  // std::all_of is true for an empty list, so emptiness is ruled out first.
  return !cards.empty() &&
         std::all_of(cards.begin(), cards.end(), [](const auto& c) { return c->isWildCard(); });
}

bool IsAllSkipCards(const CardList& cards) {
  return !cards.empty() && std::all_of(cards.begin(), cards.end(), [](const auto& c) {
    // Goes by rank alone, so a wild standing for 13 counts here.
    return c->cardRank() == Velmora::CardRank::Skip;
  });
}

bool IsValidMeld(BuildPhaseType type, const CardList& cards, int required, bool complete) {
  switch (type) {
    case BuildPhaseType::Set:
      return IsValidSet(cards, required, complete);
    case BuildPhaseType::Run:
      return IsValidRun(cards, required, complete);
    case BuildPhaseType::ColorSet:
      return IsValidColorSet(cards, required, complete);
  }
  // Reached when the type holds an integer outside the three named kinds, which no meld can
  // satisfy.
  return false;
}

}  // namespace Game
