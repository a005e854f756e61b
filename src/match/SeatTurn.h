#pragma once

namespace Velmora {

// What a seat has done in the turn it is playing, and the skip mark that takes its next turn.
// Every place that clears these goes through Reset and names its moment; each moment clears
// its own part on purpose, so the parts stay side by side here.
struct SeatTurn {
  bool playerTurnStarted = false;
  bool didTakeCard = false;
  bool didDiscard = false;
  bool playedCurrentTurn = false;
  bool didTimeout = false;
  bool hitWithSkipCard = false;
  // A skip card played in this turn that has not yet named the seat it hits. Kept past the
  // turn's end (a drop that ends the turn names its target right after), gone at the next start.
  bool skipAwaitsTarget = false;

  enum class Moment {
    // The turn-start step: a draw made before a save was restored stands, and the step sets
    // the start itself.
    TurnStart,
    // The turn is over and marked played. A time-out and a skip mark stay.
    TurnEnd,
    // Between hands, at a new phase, or asked for: nothing of the turn is left and the skip
    // mark goes. A time-out stays on record until the next turn starts.
    Cleared,
  };

  void Reset(Moment moment) {
    switch (moment) {
      case Moment::TurnStart:
        didTimeout = false;
        playedCurrentTurn = false;
        didDiscard = false;
        skipAwaitsTarget = false;
        return;
      case Moment::TurnEnd:
        playedCurrentTurn = true;
        playerTurnStarted = false;
        didTakeCard = false;
        didDiscard = false;
        return;
      case Moment::Cleared:
        playedCurrentTurn = false;
        playerTurnStarted = false;
        didTakeCard = false;
        didDiscard = false;
        hitWithSkipCard = false;
        skipAwaitsTarget = false;
        return;
    }
  }
};

}  // namespace Velmora
