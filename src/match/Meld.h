#pragma once

#include <memory>
#include <stdexcept>

#include "match/Card.h"

namespace Velmora {

class Player;

// A candidate set or run of the computer player. Built over a shared list: a meld made from a
// list sees (and makes) the same changes as its maker.
class Meld {
 public:
  Meld() : _cards(std::make_shared<CardList>()) {}
  explicit Meld(std::shared_ptr<CardList> cards) : _cards(std::move(cards)) {}

  std::shared_ptr<CardList> cardsList() const { return _cards; }
  CardList* cards() const { return _cards.get(); }
  // Throw std::out_of_range on an empty meld; null without a list.
  CardPtr firstCard() const;
  CardPtr lastCard() const;
  int totalCards() const { return _cards ? static_cast<int>(_cards->size()) : -1; }

  bool isValidSet() const;
  bool isValidRun() const;
  bool isValidColorSet() const;
  CardPtr randomCard() const;

  void AddCard(CardPtr card);
  void AddCards(const CardList& cards);
  void InsertCard(int insertIndex, CardPtr card);
  void Clear();
  bool Exists(const CardPtr& card) const;
  void RemoveCard(const CardPtr& card);
  CardList TrimCards(int startIndex, int count);
  void SortCards(bool ascending);
  // Puts a wild at the end of the run where it still fits; throws std::logic_error when the
  // run already spans One to Twleve.
  void AddWildCardForRun(const CardPtr& card, Player& player);

 private:
  std::shared_ptr<CardList> _cards;
};

}  // namespace Velmora
