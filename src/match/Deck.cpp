/*
 * Builds the draw pile and moves cards in and out of it. CreateDeck adds the cards in a fixed
 * order, and shuffling or reversing then rearranges the list of shared pointers. Index 0 is the
 * front of the vector, so taking the top card shifts the others down, while returned cards join
 * the bottom. The list is changed before Raise is called, so listeners get the new count.
 */
#include "match/Deck.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/ExtensionUtils.h"
#include "match/Text.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Velmora {

namespace {
constexpr CardColors kNumberColors[] = {CardColors::Blue,   CardColors::Blue,  CardColors::Green,
                                        CardColors::Green,  CardColors::Red,   CardColors::Red,
                                        CardColors::Yellow, CardColors::Yellow};
constexpr int kWildCards = 8;
constexpr int kSkipCards = 4;
// 12 ranks times 8 colour entries, plus 8 wilds and 4 skips, make 108. The block is sized by this,
// so it must match the number of add calls in CreateDeck.
constexpr std::size_t kDeckSize = 12 * std::size(kNumberColors) + kWildCards + kSkipCards;
}  // namespace

Deck::Deck(int totalDecks) {
  for (int i = 0; i < totalDecks; ++i) CreateDeck(i);
}

void Deck::CreateDeck(int deckID) {
  // One allocation for the whole deck (a deck is made for every hand): each card shares the
  // block's ownership, so the cards live while any of them is held.
  auto block = std::make_shared<std::array<Card, kDeckSize>>();
  std::size_t next = 0;
  auto add = [&](CardRank rank, bool wild, CardColors color) {
    Card& card = (*block)[next++];
    // The counter runs on across decks, so ids stay distinct in a pile of several: the first deck
    // gets 0 to 107, the second 108 to 215.
    card = Card(rank, wild, deckID, color, uniqueID++);
    _cards.push_back(CardPtr(block, &card));
  };
  _cards.reserve(_cards.size() + kDeckSize);
  for (int r = static_cast<int>(CardRank::One); r <= static_cast<int>(CardRank::Twleve); ++r) {
    for (CardColors color : kNumberColors) add(static_cast<CardRank>(r), false, color);
  }
  for (int i = 0; i < kWildCards; ++i) add(CardRank::Wild, true, CardColors::Black);
  for (int i = 0; i < kSkipCards; ++i) add(CardRank::Skip, false, CardColors::Black);
}

void Deck::Shuffle(int count) {
  for (int i = 0; i < count; ++i) ExtensionUtils::Shuffle(_cards);
}

void Deck::ReverseDeck() {
  std::reverse(_cards.begin(), _cards.end());
}

CardPtr Deck::TakeAt(std::size_t index) {
  // Takes its own reference before the erase destroys the list's. The index is not checked here,
  // so callers must pass one inside the list.
  CardPtr card = _cards[index];
  _cards.erase(_cards.begin() + static_cast<std::ptrdiff_t>(index));
  return card;
}

CardPtr Deck::GetCard(int index, bool getAndRemove) {
  // The bound leaves out the bottom card: with two cards only index 0 is served, and with one card
  // or none the result is null.
  if (index < 0 || index >= remainingCards() - 1) return nullptr;
  CardPtr card = getAndRemove ? TakeAt(static_cast<std::size_t>(index))
                              : _cards[static_cast<std::size_t>(index)];
  Raise(1);
  return card;
}

CardList Deck::GetRandomCards(int count) {
  // Without the empty check, take would be -1 for an empty deck and the range would end before it
  // begins.
  if (_cards.empty() || count <= 0) return {};
  // Asking for 10 cards when 6 are left gives 5. They come off the top in order, so their
  // randomness rests on an earlier shuffle.
  int take = std::min(count, remainingCards() - 1);
  CardList taken(_cards.begin(), _cards.begin() + take);
  _cards.erase(_cards.begin(), _cards.begin() + take);
  Raise(take);
  return taken;
}

CardPtr Deck::GetRandomCard() {
  if (_cards.empty()) return nullptr;
  int last = std::max(1, remainingCards() - 1);
  CardPtr card = TakeAt(static_cast<std::size_t>(platform::CurrentRandom().Range(0, last)));
  Raise(1);
  return card;
}

CardPtr Deck::GetCardByUniqueID(int id) const {
  int i = IndexOfUniqueID(_cards, id);
  return i < 0 ? nullptr : _cards[static_cast<std::size_t>(i)];
}

CardPtr Deck::GetCardByRank(CardRank rank) {
  auto it = std::find_if(_cards.begin(), _cards.end(),
                         [rank](const CardPtr& c) { return c->cardRank() == rank; });
  if (it == _cards.end()) return nullptr;
  CardPtr card = TakeAt(static_cast<std::size_t>(it - _cards.begin()));
  Raise(1);
  return card;
}

CardPtr Deck::GetCardByColor(CardColors color) {
  auto it = std::find_if(_cards.begin(), _cards.end(),
                         [color](const CardPtr& c) { return c->cardColor() == color; });
  // The search runs from the top. Black matches both skips and wilds in their unassigned colour,
  // whichever lies higher.
  if (it == _cards.end()) return nullptr;
  CardPtr card = TakeAt(static_cast<std::size_t>(it - _cards.begin()));
  Raise(1);
  return card;
}

void Deck::RemoveCardFromDeck(const Card& card) {
  // Matches by id and not by pointer, so the argument need not be the deck's own object.
  int i = IndexOfUniqueID(_cards, card.uniqueID());
  if (i < 0) {
    platform::Log::Warning(Format("Could not find card in the deck to remove {0} uniqueID {1}",
                                  card.cardRank(), card.uniqueID()));
    return;
  }
  TakeAt(static_cast<std::size_t>(i));
}

void Deck::ReturnCardToDeck(CardPtr card) {
  _cards.push_back(std::move(card));
  Raise(1);
}

void Deck::InserCardToDeck(CardPtr card, int index) {
  // Any index is accepted: a negative one puts the card on top, one past the end puts it at the
  // bottom.
  index = std::clamp(index, 0, remainingCards());
  _cards.insert(_cards.begin() + index, std::move(card));
  Raise(1);
}

void Deck::ReturnCardsToDeck(const CardList& cards) {
  _cards.insert(_cards.end(), cards.begin(), cards.end());
  Raise(static_cast<int>(cards.size()));
}

std::shared_ptr<Deck> PrepareDeck(int numOfDecks, bool shuffle, bool reverse) {
  auto deck = std::make_shared<Deck>(numOfDecks);
  if (shuffle) {
    deck->Shuffle(5);
    while (true) {
      CardPtr top = deck->GetCard(0, false);
      // A null top means fewer than two cards; stopping there keeps a deck too small to look at
      // from looping forever.
      if (!top || top->cardRank() != CardRank::Skip) break;
      deck->Shuffle(5);
    }
  } else if (reverse) {
    // The skips were added last, so reversing puts them on top, followed by the wilds.
    deck->ReverseDeck();
  }
  return deck;
}

}  // namespace Velmora
