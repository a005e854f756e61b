#pragma once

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
// A uniformly chosen card from the injected random source; null for an empty list.
CardPtr RandomCardOf(const CardList& cards);
// A random card whose rank is not Wild, or any random card when there is none.
CardPtr RandomNonWildRankCard(const CardList& cards);

}  // namespace Velmora::computer
