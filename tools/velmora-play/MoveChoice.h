#pragma once

#include <optional>
#include <vector>

#include "match/Card.h"

namespace Velmora {

class Player;
class VelmoraGame;

namespace play {

// What the computer player would do with seat 0's turn, one decision at a time, taken from its
// own analysis of the hand. The driver carries each decision out by pointer.

// Whether the top discard is the better draw (the computer's rule; `thrown` lists the unique
// ids seat 0 itself discarded this hand).
bool DrawsTheDiscard(Player& me, const VelmoraGame& match, const std::vector<int>& thrown);

// The phase the hand holds, card by card in the order that builds each part from its left end;
// empty when there is none.
struct PhasePlan {
  CardList partOne;
  CardList partTwo;
};
std::optional<PhasePlan> PhaseToLay(Player& me);

// One card laid on a laid-down part: seat 0's own or another seat's.
struct PileMove {
  Player* owner = nullptr;
  int part = 0;
  CardPtr card;
  DropCellSides side = DropCellSides::Left;
};
// The next card the computer would lay on a part once its phase is down: its own parts first,
// then the other seats' in table order. Only moves the match would take.
std::optional<PileMove> NextPileMove(Player& me, const VelmoraGame& match);

// The seat the computer would hit with a skip card: among the seats that may be hit (those
// that laid down their phase when `laidDownOnly`), the one with the fewest cards.
Player* SkipTarget(Player& me, const VelmoraGame& match, bool laidDownOnly);

// The card to throw away: the computer's least useful one, but never a Skip that can hit
// nobody; none when the hand has nothing it may throw.
CardPtr CardToDiscard(Player& me, const VelmoraGame& match);

}  // namespace play
}  // namespace Velmora
