#include "match/ComputerCards.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace Velmora::computer {

bool IsRank(const CardPtr& card, CardRank rank) {
  return card->cardRank() == rank;
}

void StableSortByRank(CardList& cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const CardPtr& a, const CardPtr& b) {
    return a->cardRank() < b->cardRank();
  });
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

CardPtr RandomCardOf(const CardList& cards) {
  if (cards.empty()) return nullptr;
  int at = platform::CurrentRandom().Range(0, static_cast<int>(cards.size()));
  return cards[static_cast<std::size_t>(at)];
}

CardPtr RandomNonWildRankCard(const CardList& cards) {
  CardList notWild;
  for (const CardPtr& c : cards) {
    if (c->cardRank() != CardRank::Wild) notWild.push_back(c);
  }
  return RandomCardOf(notWild.empty() ? cards : notWild);
}

}  // namespace Velmora::computer
