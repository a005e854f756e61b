#pragma once

#include "match/Card.h"
#include "match/SaveList.h"
#include "platform/Event.h"

namespace Velmora {

// The draw pile of one hand; index 0 is the top. The last card is never handed out.
class Deck {
 public:
  static constexpr int kCardsPerDeck = 108;

  // Raised after cards leave or re-enter any deck: (cards moved, cards left).
  inline static platform::Event<int, int> onTakeCardsFromDeck;

  Deck() = default;
  explicit Deck(int totalDecks);

  void CreateDeck(int deckID);
  void Shuffle(int count);
  void ReverseDeck();

  CardList& cards() { return _cards; }
  const CardList& cards() const { return _cards; }
  bool isDeckEmpty() const { return _cards.empty(); }
  int remainingCards() const { return static_cast<int>(_cards.size()); }

  CardPtr GetCard(int index, bool getAndRemove);
  CardList GetRandomCards(int count);
  CardPtr GetRandomCard();
  CardPtr GetCardByUniqueID(int uniqueID) const;
  CardPtr GetCardByRank(CardRank rank);
  CardPtr GetCardByColor(CardColors color);
  void RemoveCardFromDeck(const Card& card);
  void ReturnCardToDeck(CardPtr card);
  void InserCardToDeck(CardPtr card, int index);
  void ReturnCardsToDeck(const CardList& cards);

  int nextUniqueID() const { return uniqueID; }

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    if (SaveListScope::Active()) {
      SaveFields(self, v);
      return;
    }
    v("_cards", self._cards);
  }
  // The offline save also keeps the id counter.
  template <class Self, class V>
  static void SaveFields(Self& self, V& v) {
    v("_cards", self._cards);
    v("uniqueID", self.uniqueID);
  }

 private:
  void Raise(int moved) const { onTakeCardsFromDeck.Invoke(moved, remainingCards()); }
  CardPtr TakeAt(std::size_t index);

  CardList _cards;
  int uniqueID = 0;
};

// A new one-deck draw pile for a hand: five shuffle passes, repeated while a skip lies on top;
// without shuffling it may be reversed instead (the first deck of a testing match).
std::shared_ptr<Deck> PrepareDeck(int numOfDecks, bool shuffle, bool reverse);

}  // namespace Velmora
