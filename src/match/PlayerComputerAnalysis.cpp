// The computer player's judgement of single cards: share tests and the draw decision.
#include <algorithm>
#include <vector>

#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora {

using computer::OnePerRank;

namespace {

constexpr int kUsefulWhileBuilding = 55;

template <class SameKey>
ShareResult ShareOf(const CardList& cards, int required, int requiredPercentage, SameKey same) {
  auto k = std::count_if(cards.begin(), cards.end(), same);
  if (k >= required) return {true, false};
  double percent = static_cast<double>(k) / required * 100.0;
  return {false, percent >= requiredPercentage};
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

std::vector<PhasePart> PartsOf(GamePhases phase) {
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(phase);
  auto [sizeOne, sizeTwo] = Game::GetGamePhaseCardsCount(phase);
  std::vector<PhasePart> parts;
  if (kindOne && sizeOne) parts.push_back({*kindOne, *sizeOne});
  if (kindTwo && sizeTwo) parts.push_back({*kindTwo, *sizeTwo});
  return parts;
}

}  // namespace

ShareResult Player::IsCardUsefulForSet(const CardList& cards, const CardPtr& card,
                                       int requiredCardsCountForSet, int requiredPercentage) {
  return ShareOf(cards, requiredCardsCountForSet, requiredPercentage,
                 [&](const CardPtr& c) { return c->cardRank() == card->cardRank(); });
}

ShareResult Player::IsCardUsefulForColorSet(const CardList& cards, const CardPtr& card,
                                            int requiredCardsCountForSet, int requiredPercentage) {
  return ShareOf(cards, requiredCardsCountForSet, requiredPercentage,
                 [&](const CardPtr& c) { return c->cardColor() == card->cardColor(); });
}

ShareResult Player::IsCardUsefulForRun(const CardList& cards, const CardPtr& card,
                                       int /*requiredCardsCountForRun*/, bool removeCardAndCheck) {
  CardList ranks = OnePerRank(cards);
  if (removeCardAndCheck) std::erase(ranks, card);
  if (ranks.empty()) return {};
  int low = static_cast<int>(ranks.front()->cardRank());
  int high = static_cast<int>(ranks.back()->cardRank());
  int rank = static_cast<int>(card->cardRank());
  auto present = [&](int r) {
    return std::any_of(ranks.begin(), ranks.end(),
                       [r](const CardPtr& c) { return static_cast<int>(c->cardRank()) == r; });
  };
  bool candidate = (rank > low && rank < high && !present(rank)) ||
                   (low > static_cast<int>(CardRank::One) && rank == low - 1) ||
                   (high <= static_cast<int>(CardRank::Eleven) && rank == high + 1);
  return {candidate, false};
}

bool Player::IsCardUseful(const CardPtr& card) {
  if (!card) return false;
  if (card->isWildCard()) return true;
  std::vector<PhasePart> parts = PartsOf(_currentGamePhase);

  if (!_didCompleteCurrentPhase) {
    return std::any_of(parts.begin(), parts.end(), [&](const PhasePart& part) {
      ShareResult r = TestKind(*this, part.kind, hand, card, part.size, kUsefulWhileBuilding);
      return part.kind == BuildPhaseType::Run ? r.full : r.any();
    });
  }

  // Laid down: only a card that extends a laid-down pile counts, tested by this seat's own
  // kinds and sizes whatever phase the pile's owner plays.
  auto fitsPiles = [&](const CardList& pileOne, const CardList& pileTwo) {
    const CardList* piles[] = {&pileOne, &pileTwo};
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (TestKind(*this, parts[i].kind, *piles[i], card, parts[i].size, 0).full) return true;
    }
    return false;
  };
  if (fitsPiles(_buildPileStackOne, _buildPileStackTwo)) return true;
  VelmoraGame* match = Ctx::Match();
  if (!match) return false;
  for (Player* seat : match->GetAllPlayerssWhoFinishedCurrentPhase()) {
    if (fitsPiles(seat->_buildPileStackOne, seat->_buildPileStackTwo)) return true;
  }
  return false;
}

}  // namespace Velmora
