/*
 * Wraps a shared card list with the edits and checks needed to build a candidate set or run.
 * Validity is left to the rule functions in Game, and the ranks of wilds to the Player passed in.
 * Edits go straight into the shared list, so other holders of that list see them at once.
 */
#include "match/Meld.h"

#include <algorithm>

#include "match/GameRules.h"
#include "match/Player.h"
#include "match/Text.h"
#include "platform/Runtime.h"

namespace Velmora {

CardPtr Meld::firstCard() const {
  if (!_cards) return nullptr;
  if (_cards->empty()) throw std::out_of_range("Meld.firstCard of an empty meld");
  return _cards->front();
}

CardPtr Meld::lastCard() const {
  if (!_cards) return nullptr;
  if (_cards->empty()) throw std::out_of_range("Meld.lastCard of an empty meld");
  return _cards->back();
}

bool Meld::isValidSet() const {
  // The meld's own size goes in as the required count, so the answer concerns the cards present
  // and not the number a phase asks for.
  return _cards && Game::IsValidSet(*_cards, totalCards(), true);
}
bool Meld::isValidRun() const {
  return _cards && Game::IsValidRun(*_cards, totalCards(), true);
}
bool Meld::isValidColorSet() const {
  return _cards && Game::IsValidColorSet(*_cards, totalCards(), true);
}

CardPtr Meld::randomCard() const {
  if (!_cards || _cards->empty()) return nullptr;
  return (*_cards)[static_cast<std::size_t>(platform::CurrentRandom().Range(0, totalCards()))];
}

void Meld::AddCard(CardPtr card) {
  _cards->push_back(std::move(card));
}

void Meld::AddCards(const CardList& cards) {
  _cards->insert(_cards->end(), cards.begin(), cards.end());
}

void Meld::InsertCard(int insertIndex, CardPtr card) {
  // An index equal to the size is refused without notice: with three cards, 0 to 2 insert and 3
  // does nothing. Appending is AddCard's part.
  if (insertIndex >= 0 && insertIndex < totalCards()) {
    _cards->insert(_cards->begin() + insertIndex, std::move(card));
  }
}

void Meld::Clear() {
  _cards->clear();
}

bool Meld::Exists(const CardPtr& card) const {
  return std::find(_cards->begin(), _cards->end(), card) != _cards->end();
}

void Meld::RemoveCard(const CardPtr& card) {
  auto it = std::find(_cards->begin(), _cards->end(), card);
  if (it != _cards->end()) _cards->erase(it);
}

CardList Meld::TrimCards(int startIndex, int count) {
  int size = totalCards();
  // The start is clamped first because the limit for count depends on it. With five cards, start 3
  // and count 4, count becomes 2: the last two cards are returned and three stay.
  startIndex = std::clamp(startIndex, 0, size);
  count = std::clamp(count, 0, size - startIndex);
  auto first = _cards->begin() + startIndex;
  CardList trimmed(first, first + count);
  _cards->erase(first, first + count);
  return trimmed;
}

void Meld::SortCards(bool ascending) {
  SortByRank(*_cards, ascending);
}

void Meld::AddWildCardForRun(const CardPtr& card, Player& player) {
  CardPtr first = firstCard();
  CardPtr last = lastCard();
  // The right end is preferred until the run reaches the top. A run of 4 to 7 grows on the right,
  // 9 to 12 grows on the left, and 1 to 12 has no room and throws.
  if (last->cardRank() > CardRank::Eleven) {
    if (first->cardRank() > CardRank::One) {
      player.UpdateWildCardRanksForTypeRun(*_cards, card, DropCellSides::Left);
      _cards->insert(_cards->begin(), card);
      return;
    }
    throw std::logic_error(Format("Invalid insertion. Insertion failed firstCard {0} lastCard {1}",
                                  first->cardRank(), last->cardRank()));
  }
  player.UpdateWildCardRanksForTypeRun(*_cards, card, DropCellSides::Right);
  _cards->push_back(card);
}

}  // namespace Velmora
