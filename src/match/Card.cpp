/*
 * Implements a card's wild-only changes, its comparisons, and the helpers that find and sort cards
 * in a list. The comparisons work on the enumerations' integer values, so rank order is numeric
 * order, from Wild at 0 to Skip at 13.
 */
#include "match/Card.h"

#include <algorithm>

#include "match/Text.h"

namespace Velmora {

namespace {
int Sign(int d) {
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
}  // namespace

Card::Card(CardRank rank, bool isWildCard, int deckID, CardColors colorCode, int uniqueID)
    : _uniqueID(uniqueID),
      _cardRank(rank),
      _cardColor(colorCode),
      _deckID(deckID),
      _isWildCard(isWildCard),
      _handPileIndex(-1),
      _cardDragSourceType(CardDragSourceType::Hand) {}

void Card::UpdateCard(CardDragSourceType cardDragSourceType, int handPileIndex) {
  _cardDragSourceType = cardDragSourceType;
  _handPileIndex = handPileIndex;
}

void Card::UpdateWildCardRank(CardRank rank) {
  // The flag decides, not the current rank, so a wild that already stands for a number can still
  // be given another.
  if (_isWildCard) _cardRank = rank;
}

void Card::UpdateWildCardColor(CardColors color) {
  if (_isWildCard) _cardColor = color;
}

void Card::ResetWildCard() {
  UpdateWildCardRank(CardRank::Wild);
  UpdateWildCardColor(CardColors::Black);
}

int Card::CompareTo(const Card& other) const {
  return Sign(static_cast<int>(_cardRank) - static_cast<int>(other._cardRank));
}

int Card::CompareColorTo(const Card& other) const {
  return Sign(static_cast<int>(_cardColor) - static_cast<int>(other._cardColor));
}

bool Card::IsValidIncrementalCard(const Card& other) const {
  // A 6 is incremental to a 5 because 6 == 5 + 1. Nothing wraps here, unlike NextRank, so Wild
  // does not follow Skip.
  return static_cast<int>(_cardRank) == static_cast<int>(other._cardRank) + 1;
}

bool Card::IsValidDecrementalCard(const Card& other) const {
  return static_cast<int>(other._cardRank) == static_cast<int>(_cardRank) + 1;
}

std::string Card::ToString() const {
  return Format(
      "Card Rank {0} color {1} _isWild {2} _deckID {3} _handPileIndex {4} _cardDragSourceType {5} "
      "uniqueID {6}",
      _cardRank, _cardColor, _isWildCard, _deckID, _handPileIndex, _cardDragSourceType, _uniqueID);
}

int IndexOfUniqueID(const CardList& cards, int uniqueID) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // Empty entries are passed over here, whereas SortByRank needs every pointer set.
    if (cards[i] && cards[i]->uniqueID() == uniqueID) return static_cast<int>(i);
  }
  return -1;
}

void SortByRank(CardList& cards, bool ascending) {
  // Both comparisons are strict, as std::sort requires; with <= or >= equal ranks would break its
  // ordering rule.
  std::sort(cards.begin(), cards.end(), [ascending](const CardPtr& a, const CardPtr& b) {
    return ascending ? a->cardRank() < b->cardRank() : a->cardRank() > b->cardRank();
  });
}

}  // namespace Velmora
