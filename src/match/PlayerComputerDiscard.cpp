// The computer player's discard choice: the card its hand needs least.
#include <algorithm>

#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "platform/Runtime.h"

namespace Velmora {

using computer::Contains;
using computer::RandomCardOf;
using computer::RandomNonWildRankCard;
using computer::WithoutSkipAndWildRank;

namespace {

constexpr int kKeepThreshold = 50;

bool SameCard(const CardPtr& a, const CardPtr& b) {
  return a && b && a->uniqueID() == b->uniqueID();
}

// Colour groups, smallest first (equal sizes in order of first appearance), each in hand order.
CardList GroupedByColorSmallestFirst(const CardList& cards) {
  std::vector<CardList> groups;
  for (const CardPtr& c : cards) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const CardList& group) {
      return group.front()->cardColor() == c->cardColor();
    });
    if (g == groups.end()) {
      groups.push_back({c});
    } else {
      g->push_back(c);
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const CardList& a, const CardList& b) { return a.size() < b.size(); });
  CardList out;
  for (const CardList& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

// A random card of the smallest meld; null when there is none.
CardPtr RandomCardOfSmallest(std::vector<Meld> melds) {
  if (melds.empty()) return nullptr;
  std::stable_sort(melds.begin(), melds.end(),
                   [](const Meld& a, const Meld& b) { return a.totalCards() > b.totalCards(); });
  return melds.back().randomCard();
}

}  // namespace

CardPtr Player::GetARandomNatualCardFromHand() {
  for (std::size_t tries = 0; tries < hand.size(); ++tries) {
    CardPtr c = RandomCardOf(hand);
    if (c->isNaturalCard()) return c;
  }
  return nullptr;
}

CardPtr Player::GetACardNotUsedInSet(bool isColorSet) {
  CardList work = WithoutSkipAndWildRank(hand);
  if (isColorSet) work = GroupedByColorSmallestFirst(work);
  int n = Game::GetGamePhaseCardsCount(_currentGamePhase).first.value_or(0);
  for (const CardPtr& c : work) {
    ShareResult r = isColorSet ? IsCardUsefulForColorSet(work, c, n, kKeepThreshold)
                               : IsCardUsefulForSet(work, c, n, kKeepThreshold);
    if (!r.any() && !SameCard(c, _lastDiscardedAICard)) return c;
  }
  return RandomCardOfSmallest(GetAllSetsInHand(work, 2));
}

CardPtr Player::GetACardNotUsedInRun() {
  CardList work = WithoutSkipAndWildRank(hand);
  for (const CardPtr& c : work) {
    if (!IsCardUsefulForRun(work, c, 0, true).full && !SameCard(c, _lastDiscardedAICard)) return c;
  }
  std::vector<Meld> runs = GetAllRunsInHand(work, 3, true);
  if (runs.size() == 1) {
    for (auto it = work.rbegin(); it != work.rend(); ++it) {
      if (!runs.front().Exists(*it)) return *it;
    }
    return nullptr;
  }
  return RandomCardOfSmallest(std::move(runs));
}

CardPtr Player::GetLeastUseFulCardToDiscard() {
  if (hand.empty()) return nullptr;
  CardPtr r = GetARandomNatualCardFromHand();
  if (!r) r = RandomNonWildRankCard(hand);

  const CardPtr& seen = _topDiscardPileCardSelectedByAI;
  // Any card but a wild again, even the one just seen.
  auto unlessSeen = [&](const CardPtr& candidate) {
    return candidate == seen ? RandomNonWildRankCard(hand) : candidate;
  };

  switch (_currentGamePhase) {
    case GamePhases::TwoSetsOfThree:
    case GamePhases::TwoSetsOfFour:
    case GamePhases::SetOfFiveAndSetOfTwo:
    case GamePhases::SetOfFiveAndSetOfThree: {
      CardPtr s = GetACardNotUsedInSet(false);
      return unlessSeen(s ? s : r);
    }
    case GamePhases::SevenCardsOfOneColor: {
      CardPtr s = GetACardNotUsedInSet(true);
      return unlessSeen(s ? s : r);
    }
    case GamePhases::RunOfSeven:
    case GamePhases::RunOfEight:
    case GamePhases::RunOfNine: {
      CardPtr u = GetACardNotUsedInRun();
      return unlessSeen(u ? u : r);
    }
    case GamePhases::SetOfThreeAndRunOfFour:
    case GamePhases::SetOfFourAndRunOfFour: {
      CardPtr s = GetACardNotUsedInSet(false);
      CardPtr u = GetACardNotUsedInRun();
      // Both searches name the card just taken: it really is the least useful.
      if (s && u == s && s == seen) return s;
      if (u) return unlessSeen(u);
      if (!s) return unlessSeen(r);
      return unlessSeen(s);
    }
  }
  return unlessSeen(r);
}

}  // namespace Velmora
