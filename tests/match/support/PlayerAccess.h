/*
 * Gives tests direct access to the inner state of a Player or VelmoraGame, and builds single
 * cards. The accessors read or write the fields as they are, without the rules or events of a
 * normal move, so the test itself must leave a state that fits together.
 */
#pragma once

#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora::Testing {

// Lets a test lay out a seat or a match the way a record would arrive.
struct PlayerAccess {
  static CardList& hand(Player& p) { return p.hand; }
  static platform::Task<> HitOthers(Player& p) {
    return p.TryAndDropCardsOnOtherCompletedPlayers({});
  }
  // Returns a reference, so changes reach the player. Any index other than 0 selects the second
  // pile.
  static CardList& pile(Player& p, int index) {
    return index == 0 ? p._buildPileStackOne : p._buildPileStackTwo;
  }
  static void SetPhase(Player& p, GamePhases phase) { p._currentGamePhase = phase; }
  static void SetCompleted(Player& p, bool done) { p._didCompleteCurrentPhase = done; }
  static void SetLastDropped(Player& p, CardRank rank) { p._lastDroppedCardRank = rank; }
  static bool timerRunning(const Player& p) { return p.turnTimerCancelToken.has_value(); }
  static void SetTurnTimer(Player& p, int seconds) { p.turnTimer = seconds; }
  static void SetTimedOut(Player& p, bool timedOut) { p._turn.didTimeout = timedOut; }
  // The computer's memory of its own throws and of the discard it took.
  static CardPtr& lastDiscard(Player& p) { return p._lastDiscardedAICard; }
  static CardPtr& discardTaken(Player& p) { return p._topDiscardPileCardSelectedByAI; }
  // The entries are weak, so being listed here does not keep a card alive.
  static std::vector<std::weak_ptr<Card>>& discardedThisHand(Player& p) {
    return p._cardsDiscardedByAI;
  }
  static void SetCurrentIndex(VelmoraGame& g, int index) { g._currentPlayerIndex = index; }
  static std::vector<PlayerPtr>& players(VelmoraGame& g) { return g._players; }
};

// The id is 0 unless given; tests that tell cards apart by id must pass their own.
inline CardPtr MakeCard(CardRank rank, CardColors color = CardColors::Blue, int id = 0) {
  return std::make_shared<Card>(rank, false, 0, color, id);
}
inline CardPtr MakeWild(int id = 96) {
  return std::make_shared<Card>(CardRank::Wild, true, 0, CardColors::Black, id);
}

}  // namespace Velmora::Testing
