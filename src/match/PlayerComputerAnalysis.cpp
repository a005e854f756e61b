// The computer player's judgement of single cards: share tests and the draw decision.
#include <algorithm>
#include <array>

#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora {

using computer::ExtendsRanks;
using computer::NumberRanks;

namespace {

// A percentage of the part's size. For a set of three, two cards reach it (66.7), while for a set
// of four two do not (50) and three do (75).
constexpr int kUsefulWhileBuilding = 55;

// Counts matches in the given list alone; the tested card adds to its group only if it is in that
// list.
template <class SameKey>
ShareResult ShareIn(const CardList& cards, int required, int requiredPercentage, SameKey same) {
  return ShareOf(static_cast<int>(std::count_if(cards.begin(), cards.end(), same)), required,
                 requiredPercentage);
}

// Tests one card against a pile or hand with the check of one meld kind.
ShareResult TestKind(Player& self, BuildPhaseType kind, const CardList& cards, const CardPtr& card,
                     int required, int requiredPercentage) {
  switch (kind) {
    case BuildPhaseType::Set:
      return self.IsCardUsefulForSet(cards, card, required, requiredPercentage);
    case BuildPhaseType::ColorSet:
      return self.IsCardUsefulForColorSet(cards, card, required, requiredPercentage);
    case BuildPhaseType::Run:
      return self.IsCardUsefulForRun(cards, card, required, false);
  }
  return {};
}

struct PhasePart {
  BuildPhaseType kind;
  int size;
};

// A phase has at most two parts, so a fixed array will do. The iterators stop at count, which
// keeps loops off the unfilled entries.
struct PhaseParts {
  std::array<PhasePart, 2> part{};
  std::size_t count = 0;
  const PhasePart* begin() const { return part.data(); }
  const PhasePart* end() const { return part.data() + count; }
};

PhaseParts PartsOf(GamePhases phase) {
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(phase);
  auto [sizeOne, sizeTwo] = Game::GetGamePhaseCardsCount(phase);
  PhaseParts parts;
  if (kindOne && sizeOne) parts.part[parts.count++] = {*kindOne, *sizeOne};
  if (kindTwo && sizeTwo) parts.part[parts.count++] = {*kindTwo, *sizeTwo};
  return parts;
}

}  // namespace

ShareResult ShareOf(int groupSize, int required, int requiredPercentage) {
  // Since groupSize is a count, a required size of zero also returns here, before the division
  // below.
  if (groupSize >= required) return {true, false};
  double percent = static_cast<double>(groupSize) / required * 100.0;
  return {false, percent >= requiredPercentage};
}

ShareResult Player::IsCardUsefulForSet(const CardList& cards, const CardPtr& card,
                                       int requiredCardsCountForSet, int requiredPercentage) {
  return ShareIn(cards, requiredCardsCountForSet, requiredPercentage,
                 [&](const CardPtr& c) { return c->cardRank() == card->cardRank(); });
}

ShareResult Player::IsCardUsefulForColorSet(const CardList& cards, const CardPtr& card,
                                            int requiredCardsCountForSet, int requiredPercentage) {
  return ShareIn(cards, requiredCardsCountForSet, requiredPercentage,
                 [&](const CardPtr& c) { return c->cardColor() == card->cardColor(); });
}

ShareResult Player::IsCardUsefulForRun(const CardList& cards, const CardPtr& card,
                                       int /*requiredCardsCountForRun*/, bool removeCardAndCheck) {
  // Judged from the ranks at a glance: this runs for every card of every decision.
  std::uint32_t ranks = NumberRanks(cards, removeCardAndCheck ? card.get() : nullptr);
  // A run has no partial answer: the card either extends the ranks or does not, so the second flag
  // stays false and the required length plays no part.
  return {ExtendsRanks(ranks, card->cardRank()), false};
}

// What counts as useful changes once the phase is laid down: before that the card is measured
// against the hand, afterwards against piles on the table.
bool Player::IsCardUseful(const CardPtr& card) {
  if (!card) return false;
  if (card->isWildCard()) return true;
  const PhaseParts parts = PartsOf(_currentGamePhase);

  if (!_didCompleteCurrentPhase) {
    // Helping one part of the phase is enough.
    return std::any_of(parts.begin(), parts.end(), [&](const PhasePart& part) {
      ShareResult r = TestKind(*this, part.kind, hand, card, part.size, kUsefulWhileBuilding);
      return part.kind == BuildPhaseType::Run ? r.full : r.any();
    });
  }

  // Laid down: only a card that extends a laid-down pile counts, tested by this seat's own
  // kinds and sizes whatever phase the pile's owner plays.
  auto fitsPiles = [&](const CardList& pileOne, const CardList& pileTwo) {
    // Part and pile are paired by index, so with a one-part phase the second pile is not tested.
    const CardList* piles[] = {&pileOne, &pileTwo};
    for (std::size_t i = 0; i < parts.count; ++i) {
      const PhasePart& part = parts.part[i];
      // The pile is counted without the card: three 8s are full for an 8 if this seat's set size
      // is three, but not if it is four. Only full may be read, because a threshold of 0 sets the
      // other flag even for an empty pile.
      if (TestKind(*this, part.kind, *piles[i], card, part.size, 0).full) return true;
    }
    return false;
  };
  if (fitsPiles(_buildPileStackOne, _buildPileStackTwo)) return true;
  VelmoraGame* match = Ctx::Match();
  // Without a match there are no other seats to ask, and this player's own piles have already said
  // no.
  if (!match) return false;
  for (const PlayerPtr& seat : match->players()) {
    // Piles of a seat that has not completed its phase do not count, which agrees with CanTakeHit
    // refusing hits on them.
    if (seat && seat->didCompleteCurPhase() &&
        fitsPiles(seat->_buildPileStackOne, seat->_buildPileStackTwo))
      return true;
  }
  return false;
}

}  // namespace Velmora
