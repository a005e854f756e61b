#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "PlayerAccess.h"
#include "match/Card.h"
#include "match/Player.h"

namespace Velmora::testing {

// Cards from a short text: "5r 5b W S 12y" is a red five, a blue five, a wild, a skip and a
// yellow twelve. Ids count up from `firstId`, so every card of a fixture is distinct.
inline CardList Cards(const std::string& text, int firstId = 0) {
  CardList cards;
  std::istringstream in(text);
  std::string token;
  int id = firstId;
  while (in >> token) {
    if (token == "W") {
      cards.push_back(std::make_shared<Card>(CardRank::Wild, true, 0, CardColors::Black, id++));
      continue;
    }
    if (token == "S") {
      cards.push_back(std::make_shared<Card>(CardRank::Skip, false, 0, CardColors::Black, id++));
      continue;
    }
    CardColors color = CardColors::Blue;
    switch (token.back()) {
      case 'g':
        color = CardColors::Green;
        break;
      case 'r':
        color = CardColors::Red;
        break;
      case 'y':
        color = CardColors::Yellow;
        break;
      default:
        break;
    }
    if (!std::isdigit(static_cast<unsigned char>(token.back()))) token.pop_back();
    cards.push_back(
        std::make_shared<Card>(static_cast<CardRank>(std::stoi(token)), false, 0, color, id++));
  }
  return cards;
}

// The ranks of a list as the same text, colours left out: "5 5 W".
inline std::string Ranks(const CardList& cards) {
  std::string out;
  for (const CardPtr& c : cards) {
    if (!out.empty()) out += ' ';
    if (c->cardRank() == CardRank::Skip) {
      out += 'S';
    } else if (c->cardRank() == CardRank::Wild) {
      out += 'W';
    } else {
      out += std::to_string(static_cast<int>(c->cardRank()));
    }
  }
  return out;
}

// A computer seat holding `hand` in `phase`.
inline std::unique_ptr<Player> ComputerSeat(const std::string& hand, GamePhases phase, int id = 1) {
  auto seat = std::make_unique<Player>(PlayerType::Opponent, id, true, 0);
  seat->SetGamePhase(phase);
  Testing::PlayerAccess::hand(*seat) = Cards(hand, 200 + id * 20);
  return seat;
}

}  // namespace Velmora::testing
