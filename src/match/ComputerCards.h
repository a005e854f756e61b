#pragma once

#include <cstdint>

#include "match/Card.h"

// Card-list helpers shared by the computer player's source files.
namespace Velmora::computer {

bool IsRank(const CardPtr& card, CardRank rank);
// Orders by rank, keeping the list order among equal ranks so that every run picks the same.
void StableSortByRank(CardList& cards);
// The cards whose current rank is neither Skip nor Wild (wilds standing for a number stay).
CardList WithoutSkipAndWildRank(const CardList& cards);
CardList WildFlagCards(const CardList& cards);
// Sorted by rank, the first card of each rank, without Skip and Wild ranks.
CardList OnePerRank(const CardList& cards);
bool Contains(const CardList& cards, const CardPtr& card);

// The number ranks (One to Twleve) a list holds, one bit per rank, as the run tests count them:
// a wild standing for a number counts, Wild and Skip ranks do not. `without` leaves out the
// rank of that card when it is the first of its rank in the list, the card a one-per-rank pick
// keeps. Ranks in a match are 0..13 everywhere: records are checked where they arrive.
std::uint32_t NumberRanks(const CardList& cards, const Card* without = nullptr);
// A card of `rank` fills a gap inside the ranks, or extends them at an end that has room.
bool ExtendsRanks(std::uint32_t ranks, CardRank rank);

// What the meld searches could at most find in a hand, counted in one pass: the two largest
// groups of a rank, the largest of a colour, the longest chain of consecutive ranks, the
// distinct ranks with the gaps in their spread, and the wilds. Each search needs more than these
// to succeed, so a hand that can't hold its phase is told apart without building a meld. Wilds
// that already stand for a rank or colour are counted twice by the searches; with one of them
// (or a card out of range) nothing is ruled out.
struct HandShape {
  int rankGroup = 0;
  int secondRankGroup = 0;
  int colorGroup = 0;
  int chain = 0;
  int distinctRanks = 0;
  int gaps = 0;
  int wilds = 0;
  bool exact = true;

  explicit HandShape(const CardList& cards);
  // False only when a search of that kind and size certainly finds nothing in these cards, or
  // (`inPart`) in any part of them: the gaps of a spread can shrink in a part.
  bool MayHold(BuildPhaseType kind, int n, bool inPart = false) const;
  // False only when the hand certainly can't lay down the phase: its first part from the whole
  // hand, its second from what the first leaves.
  bool MayHoldPhase(GamePhases phase) const;
};
// A uniformly chosen card from the injected random source; null for an empty list.
CardPtr RandomCardOf(const CardList& cards);
// A random card whose rank is not Wild, or any random card when there is none.
CardPtr RandomNonWildRankCard(const CardList& cards);

}  // namespace Velmora::computer
