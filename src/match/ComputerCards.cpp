/*
 * Sorts, filters and counts card lists for the computer player, and judges from counts alone
 * whether a hand could hold a phase. NumberRanks packs the ranks of a list into a bit mask, the
 * form ExtendsRanks tests a single rank against. HandShape tallies a hand in its constructor;
 * MayHold compares the tallies with one meld, and MayHoldPhase applies it to the parts the game
 * rules give for a phase.
 */
#include "match/ComputerCards.h"

#include <algorithm>
#include <array>
#include <bit>

#include "match/GameRules.h"
#include "platform/Runtime.h"

namespace Velmora::computer {

bool IsRank(const CardPtr& card, CardRank rank) {
  return card->cardRank() == rank;
}

void StableSortByRank(CardList& cards) {
  // Insertion: the lists are a hand long, and a stable sort of the library would allocate.
  for (std::size_t i = 1; i < cards.size(); ++i) {
    CardPtr card = std::move(cards[i]);
    std::size_t j = i;
    // The strict comparison stops at an equal rank, which is what keeps equal cards in list order.
    for (; j > 0 && card->cardRank() < cards[j - 1]->cardRank(); --j)
      cards[j] = std::move(cards[j - 1]);
    cards[j] = std::move(card);
  }
}

CardList WithoutSkipAndWildRank(const CardList& cards) {
  CardList out;
  out.reserve(cards.size());
  for (const CardPtr& c : cards) {
    if (c->cardRank() != CardRank::Skip && c->cardRank() != CardRank::Wild) out.push_back(c);
  }
  return out;
}

CardList WildFlagCards(const CardList& cards) {
  CardList out;
  for (const CardPtr& c : cards) {
    if (c->isWildCard()) out.push_back(c);
  }
  return out;
}

CardList OnePerRank(const CardList& cards) {
  CardList sorted = cards;
  // The stable order makes the card kept for a rank the one that came first in the caller's list.
  StableSortByRank(sorted);
  CardList out;
  out.reserve(sorted.size());
  for (const CardPtr& c : sorted) {
    if (!out.empty() && out.back()->cardRank() == c->cardRank()) continue;
    out.push_back(c);
  }
  return WithoutSkipAndWildRank(out);
}

bool Contains(const CardList& cards, const CardPtr& card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

std::uint32_t NumberRanks(const CardList& cards, const Card* without) {
  std::uint32_t ranks = 0;
  std::uint32_t dropped = 0;
  for (const CardPtr& c : cards) {
    const int r = static_cast<int>(c->cardRank());
    if (r <= static_cast<int>(CardRank::Wild) || r >= static_cast<int>(CardRank::Skip)) continue;
    const std::uint32_t bit = 1u << r;
    // Only the first card of a rank can drop it, and the rank then stays out even if a duplicate
    // follows. With two fives, leaving out the first clears the bit for 5; leaving out the second
    // keeps it.
    if (c.get() == without && !(ranks & bit)) dropped = bit;
    ranks |= bit;
  }
  return ranks & ~dropped;
}

bool ExtendsRanks(std::uint32_t ranks, CardRank rank) {
  // An empty mask has no lowest or highest bit to measure from.
  if (ranks == 0) return false;
  const int low = std::countr_zero(ranks);
  const int high = 31 - std::countl_zero(ranks);
  const int r = static_cast<int>(rank);
  // The bounds come first because shifting by a negative amount, or by 32 or more, is undefined.
  const bool present = r > 0 && r < 32 && (ranks >> r & 1u) != 0;
  // For ranks 3, 4 and 6, low is 3 and high is 6: a 5 fills the gap, and a 2 or a 7 extends an
  // end. Nothing goes below One or above Twleve.
  return (r > low && r < high && !present) ||
         (low > static_cast<int>(CardRank::One) && r == low - 1) ||
         (high <= static_cast<int>(CardRank::Eleven) && r == high + 1);
}

HandShape::HandShape(const CardList& cards) {
  std::array<int, 14> ranks{};
  std::array<int, 6> colors{};
  for (const CardPtr& c : cards) {
    if (c->isWildCard()) {
      ++wilds;
      exact = exact && c->cardRank() == CardRank::Wild && c->cardColor() == CardColors::Black;
      continue;
    }
    // Keeps the indexes below inside the 14 rank slots and 6 colour slots.
    if (!IsValidRank(c->cardRank()) || !IsValidColor(c->cardColor())) {
      exact = false;
      continue;
    }
    if (c->cardRank() == CardRank::Skip) continue;
    ++ranks[static_cast<std::size_t>(c->cardRank())];
    ++colors[static_cast<std::size_t>(c->cardColor())];
  }
  // A count equal to the largest goes to the second place, so three fives and three nines give 3
  // and 3.
  for (int count : ranks) {
    if (count > rankGroup) {
      secondRankGroup = rankGroup;
      rankGroup = count;
    } else {
      secondRankGroup = std::max(secondRankGroup, count);
    }
  }
  colorGroup = *std::max_element(colors.begin(), colors.end());
  int low = -1, high = -1, run = 0;
  for (int r = 1; r <= static_cast<int>(CardRank::Twleve); ++r) {
    const bool held = ranks[static_cast<std::size_t>(r)] > 0;
    run = held ? run + 1 : 0;
    chain = std::max(chain, run);
    if (!held) continue;
    ++distinctRanks;
    if (low < 0) low = r;
    high = r;
  }
  // Ranks 2, 3 and 6 spread over 6 - 2 + 1 = 5 places, of which 3 are held, so 2 gaps remain.
  gaps = distinctRanks > 0 ? high - low + 1 - distinctRanks : 0;
}

bool HandShape::MayHold(BuildPhaseType kind, int n, bool inPart) const {
  if (!exact) return true;
  switch (kind) {
    case BuildPhaseType::Set:
      return rankGroup >= 1 && rankGroup + wilds >= n;
    case BuildPhaseType::ColorSet:
      return colorGroup >= 3 && colorGroup + wilds >= n;
    case BuildPhaseType::Run:
      // Either test is enough. Ranks 3, 4, 5 and 9 with two wilds have 3 gaps, too many for the
      // second test, but the chain of 3 plus 2 wilds still allows a run of five.
      return (chain >= 3 && chain + wilds >= n) ||
             (distinctRanks >= 1 && (inPart || wilds >= gaps) && distinctRanks + wilds >= n);
  }
  return true;
}

bool HandShape::MayHoldPhase(GamePhases phase) const {
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(phase);
  auto [sizeOne, sizeTwo] = Game::GetGamePhaseCardsCount(phase);
  if (!kindOne || !sizeOne) return false;
  if (!MayHold(*kindOne, *sizeOne)) return false;
  if (!kindTwo || !sizeTwo) return true;
  if (!MayHold(*kindTwo, *sizeTwo, true)) return false;
  // Two sets take their naturals from at most two ranks and share the wilds.
  const bool twoSets = *kindOne == BuildPhaseType::Set && *kindTwo == BuildPhaseType::Set;
  // For two sets of four, groups of 4 and 2 with one wild pass both single checks, yet 4 + 2 + 1 =
  // 7 is short of the 8 cards needed.
  return !exact || !twoSets || rankGroup + secondRankGroup + wilds >= *sizeOne + *sizeTwo;
}

CardPtr RandomCardOf(const CardList& cards) {
  if (cards.empty()) return nullptr;
  int at = platform::CurrentRandom().Range(0, static_cast<int>(cards.size()));
  return cards[static_cast<std::size_t>(at)];
}

CardPtr RandomNonWildRankCard(const CardList& cards) {
  auto notWild = [](const CardPtr& c) { return c->cardRank() != CardRank::Wild; };
  const auto count = static_cast<int>(std::count_if(cards.begin(), cards.end(), notWild));
  if (count == 0) return RandomCardOf(cards);
  // The same draw as a pick from the list of those cards, without making the list.
  int at = platform::CurrentRandom().Range(0, count);
  for (const CardPtr& c : cards) {
    // The countdown moves only on cards that qualify, so the drawn number counts those cards and
    // not list positions.
    if (notWild(c) && at-- == 0) return c;
  }
  return nullptr;
}

}  // namespace Velmora::computer
