#pragma once

#include <string>
#include <vector>

#include "match/CardTypes.h"

namespace Velmora {

class Deck;
class Player;
class VelmoraGame;

namespace play {

class PlayTable;

// Checks a match as it is played, frame by frame: the rules of a sound match at every turn
// start (108 distinct cards, wilds in hands standing for nothing, one seat playing, phases
// rising by one between hands only for the seats that laid down), and that the table shows
// what the match holds (seat 0's hand objects, every seat's pile objects, the discard pile's top,
// no more card objects than cards in view plus the deck card).
class MatchWatch {
 public:
  explicit MatchWatch(PlayTable& table) : _table(table) {}

  void Frame();

  int turnStarts = 0;
  std::vector<std::string> violations;

 private:
  struct SeatState {
    GamePhases phase;
    bool laidDown;
  };
  void CheckTurnStart(VelmoraGame& match, const Player& starting);
  void CheckModel(VelmoraGame& match);
  void CheckTable(VelmoraGame& match);
  void CheckNewHand(VelmoraGame& match);
  void Report(const std::string& what);

  PlayTable& _table;
  const VelmoraGame* _match = nullptr;
  const Deck* _hand = nullptr;
  int _playing = -1;
  bool _started = false;
  std::vector<SeatState> _seats;
};

}  // namespace play
}  // namespace Velmora
