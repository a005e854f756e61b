#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/CardTypes.h"

namespace Velmora {

// One playing card. Made once by its deck and then shared by reference between the deck, a
// hand, a build pile or the discard pile; only a wild card's rank or colour ever changes.
class Card {
 public:
  Card() = default;
  Card(CardRank rank, bool isWildCard, int deckID, CardColors colorCode, int uniqueID);

  int uniqueID() const { return _uniqueID; }
  CardRank cardRank() const { return _cardRank; }
  CardColors cardColor() const { return _cardColor; }
  int deckID() const { return _deckID; }
  bool isWildCard() const { return _isWildCard; }
  int handPileIndex() const { return _handPileIndex; }
  CardDragSourceType cardDragSourceType() const { return _cardDragSourceType; }
  // Looks at the current rank: a wild standing for a number counts as natural.
  bool isNaturalCard() const { return _cardRank != CardRank::Wild && _cardRank != CardRank::Skip; }
  // A skip card (a wild standing for 13 at the top of a run is not one).
  bool isSkipCard() const { return !_isWildCard && _cardRank == CardRank::Skip; }

  void UpdateCard(CardDragSourceType cardDragSourceType, int handPileIndex);
  void UpdateWildCardRank(CardRank rank);
  void UpdateWildCardColor(CardColors color);
  // Back to what a wild card is in a hand: rank Wild, colour Black. Natural cards are untouched.
  void ResetWildCard();

  int CompareTo(const Card& other) const;
  int CompareColorTo(const Card& other) const;
  bool IsValidIncrementalCard(const Card& other) const;
  bool IsValidDecrementalCard(const Card& other) const;
  bool IsFromDeck(int deckId) const { return _deckID == deckId; }

  std::string ToString() const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("_uniqueID", self._uniqueID);
    v("_cardRank", self._cardRank);
    v("_cardColor", self._cardColor);
    v("_deckID", self._deckID);
    v("_isWildCard", self._isWildCard);
    v("_handPileIndex", self._handPileIndex);
    v("_cardDragSourceType", self._cardDragSourceType);
  }

 private:
  int _uniqueID = 0;
  CardRank _cardRank = CardRank::Wild;
  CardColors _cardColor = CardColors::Black;
  int _deckID = 0;
  bool _isWildCard = false;
  int _handPileIndex = -1;
  CardDragSourceType _cardDragSourceType = CardDragSourceType::None;
};

using CardPtr = std::shared_ptr<Card>;
using CardList = std::vector<CardPtr>;

// Index of the card with that unique id in a list, or -1.
int IndexOfUniqueID(const CardList& cards, int uniqueID);
// Sorts by rank ascending; ties keep no particular order.
void SortByRank(CardList& cards, bool ascending = true);

}  // namespace Velmora
