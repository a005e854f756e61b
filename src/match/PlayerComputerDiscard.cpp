// The computer player's discard choice: the card its hand needs least.
#include <algorithm>
#include <array>

#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "platform/Runtime.h"

namespace Velmora {

using computer::Contains;
using computer::ExtendsRanks;
using computer::NumberRanks;
using computer::RandomCardOf;
using computer::RandomNonWildRankCard;
using computer::WithoutSkipAndWildRank;

namespace {

constexpr int kKeepThreshold = 50;

bool SameCard(const CardPtr& a, const CardPtr& b) {
  return a && b && a->uniqueID() == b->uniqueID();
}

// A card the set and run searches count: its current rank is a number.
bool HasNumberRank(const Card& c) {
  return c.cardRank() != CardRank::Skip && c.cardRank() != CardRank::Wild;
}

// The colours of the cards with a number rank, smallest group first (equal sizes in order of
// first appearance), as counted for the colour-set choice.
struct ColorOrder {
  std::array<int, 6> counts{};
  std::array<CardColors, 6> order{};
  std::size_t size = 0;

  explicit ColorOrder(const CardList& cards) {
    for (const CardPtr& c : cards) {
      if (!HasNumberRank(*c) || !IsValidColor(c->cardColor())) continue;
      const auto k = static_cast<std::size_t>(c->cardColor());
      if (counts[k]++ == 0) order[size++] = c->cardColor();
    }
    std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(size),
                     [this](CardColors a, CardColors b) { return Count(a) < Count(b); });
  }
  int Count(CardColors color) const { return counts[static_cast<std::size_t>(color)]; }
};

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

// A random card of the smallest meld (the last found of that size); null when there is none.
CardPtr RandomCardOfSmallest(const std::vector<Meld>& melds) {
  const Meld* smallest = nullptr;
  for (const Meld& m : melds) {
    if (!smallest || m.totalCards() <= smallest->totalCards()) smallest = &m;
  }
  return smallest ? smallest->randomCard() : nullptr;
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
  // The share of a card is its group's size: counted once, each card judged without a copy.
  const int n = Game::GetGamePhaseCardsCount(_currentGamePhase).first.value_or(0);
  auto spare = [&](const CardPtr& c, int groupSize) {
    return !ShareOf(groupSize, n, kKeepThreshold).any() && !SameCard(c, _lastDiscardedAICard);
  };
  if (isColorSet) {
    const ColorOrder colors(hand);
    for (std::size_t g = 0; g < colors.size; ++g) {
      for (const CardPtr& c : hand) {
        if (HasNumberRank(*c) && c->cardColor() == colors.order[g] &&
            spare(c, colors.Count(colors.order[g])))
          return c;
      }
    }
  } else {
    std::array<int, 14> ranks{};
    for (const CardPtr& c : hand) {
      if (HasNumberRank(*c) && IsValidRank(c->cardRank()))
        ++ranks[static_cast<std::size_t>(c->cardRank())];
    }
    for (const CardPtr& c : hand) {
      if (HasNumberRank(*c) && IsValidRank(c->cardRank()) &&
          spare(c, ranks[static_cast<std::size_t>(c->cardRank())]))
        return c;
    }
  }
  CardList work = WithoutSkipAndWildRank(hand);
  if (isColorSet) work = GroupedByColorSmallestFirst(work);
  return RandomCardOfSmallest(GetAllSetsInHand(work, 2));
}

CardPtr Player::GetACardNotUsedInRun() {
  // The run test of each card without it: the first card of a rank takes its rank out.
  const std::uint32_t ranks = NumberRanks(hand);
  std::uint32_t seen = 0;
  for (const CardPtr& c : hand) {
    if (!HasNumberRank(*c)) continue;
    const std::uint32_t bit =
        IsValidRank(c->cardRank()) ? 1u << static_cast<int>(c->cardRank()) : 0;
    const bool first = (seen & bit) == 0;
    seen |= bit;
    if (!ExtendsRanks(first ? ranks & ~bit : ranks, c->cardRank()) &&
        !SameCard(c, _lastDiscardedAICard))
      return c;
  }
  CardList work = WithoutSkipAndWildRank(hand);
  std::vector<Meld> runs = GetAllRunsInHand(work, 3, true);
  if (runs.size() == 1) {
    for (auto it = work.rbegin(); it != work.rend(); ++it) {
      if (!runs.front().Exists(*it)) return *it;
    }
    return nullptr;
  }
  return RandomCardOfSmallest(runs);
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
