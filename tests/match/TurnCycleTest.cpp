/*
 * Drives whole turns on a simulated clock and checks who gets the turn, when it starts and ends,
 * and what a seat may do in between. Offline matches run on their own once dealt: a turn end
 * schedules the next seat, wrapping after the last. Online matches are fed the calls a device
 * would receive, and the messages recorded by the room show what was sent. Tests that arrange the
 * table by hand first cancel the pending advance, since it would otherwise change the seat
 * underneath them.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

using namespace Velmora;
using namespace Velmora::Testing;

namespace {

class TurnCycle : public MatchFixture {
 protected:
  // Times at which each seat's turn began and ended.
  void Watch(VelmoraGame& game) {
    // The seat id is copied into the callbacks, so an entry keeps its seat number after the loop
    // has ended. Call this before advancing the clock, because earlier events are not recorded.
    for (const PlayerPtr& p : game.players()) {
      int id = p->id();
      subs += p->onMyTurnBeginEvent.Subscribe([this, id](bool) { begins.push_back({id, Now()}); });
      subs += p->onMyTurnEndEvent.Subscribe([this, id](bool) { ends.push_back({id, Now()}); });
    }
  }
  struct At {
    int seat;
    double time;
  };
  std::vector<At> begins, ends;
  // Declared after the vectors and so destroyed before them, as the callbacks append to those
  // vectors.
  platform::SubscriptionList subs;
};

}  // namespace

TEST_F(TurnCycle, TurnEndsAfterItsDelayAndTheNextSeatFollowsOneSecondLater) {
  VelmoraGame& game = StartOffline(2);
  Watch(game);
  EXPECT_EQ(game.currentPlayerIndex(), -1);
  Advance(2.0);
  ASSERT_EQ(begins.size(), 1u) << "without the HUD the first turn starts 2 s after the deal";
  EXPECT_EQ(begins[0].seat, 0);

  Player& local = *game.players()[0];
  manager.OnDeckTap(manager.topDeckCard());
  // Requested at 2.0 s, the end falls at 2.2 s and the next turn at 3.2 s. The steps stop at 2.19,
  // 2.21, 3.18 and 3.21 s to bracket both moments.
  local.EndTurnWithDelay(0.2, local.EndTurnToken()).Detach();
  Advance(0.19);
  EXPECT_TRUE(ends.empty());
  Advance(0.02);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_DOUBLE_EQ(ends[0].time, 2.2);
  Advance(0.97);
  EXPECT_EQ(begins.size(), 1u);
  Advance(0.03);
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[1].seat, 1);
  EXPECT_DOUBLE_EQ(begins[1].time, 3.2);

  Player& computerSeat = *game.players()[1];
  computerSeat.EndTurnWithDelay(0.2, computerSeat.EndTurnToken()).Detach();
  // Seat 1's end was requested at 3.21 s, so it falls at 3.41 s and seat 0 follows at 4.41 s. This
  // step reaches 4.46 s.
  Advance(1.25);
  ASSERT_EQ(begins.size(), 3u);
  EXPECT_EQ(begins[2].seat, 0) << "the last seat wraps to seat 0";
}

TEST_F(TurnCycle, ANewerAdvanceRequestReplacesThePendingOne) {
  VelmoraGame& game = StartOffline(3);
  Watch(game);
  game.CancelSetNextPlayerTurn();
  game.SetNextPlayerTurnWithDelay(1.0);
  Advance(0.5);
  // The first request was due at 1.0 s. Asking again at 0.5 s moves the turn to 1.5 s, so nothing
  // may have begun at 1.49 s.
  game.SetNextPlayerTurnWithDelay(1.0);
  Advance(0.99);
  EXPECT_TRUE(begins.empty());
  Advance(0.01);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_DOUBLE_EQ(begins[0].time, 1.5);
  Advance(5);
  EXPECT_EQ(begins.size(), 1u) << "one advance, not two";
}

TEST_F(TurnCycle, ASkippedSeatLosesItsTurnQuietly) {
  VelmoraGame& game = StartOffline(3);
  Watch(game);
  Player& skipped = *game.players()[1];
  // The mark is set before seat 1's turn comes up and is used up when it does, so one hit costs
  // one turn.
  skipped.HitPlayerWithSkipCard();
  Advance(2.0);
  Player& local = *game.players()[0];
  local.EndTurnWithDelay(0.2, local.EndTurnToken()).Detach();
  Advance(1.2);
  ASSERT_EQ(game.currentPlayerIndex(), 1);
  EXPECT_EQ(begins.size(), 1u) << "no turn-begin event for the skipped seat";
  EXPECT_FALSE(skipped.hitWithSkipCard());
  EXPECT_EQ(table.skippedNotices, 1);
  EXPECT_EQ(sound.Count(AudioClips::ClickSoftLong), 1);
  EXPECT_EQ(computer.turns, 0);
  // The skipped turn has no begin event but does have an end event, and that end is what brings
  // seat 2 on about a second later.
  Advance(0.1);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].seat, 1);
  Advance(1.0);
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[1].seat, 2);
}

TEST_F(TurnCycle, ASkippedSeatAfterAnEmptiedHandWaitsForTheEndOfTheHand) {
  VelmoraGame& game = StartOffline(2);
  Watch(game);
  game.CancelSetNextPlayerTurn();
  PlayerAccess::hand(*game.players()[0]).clear();
  game.players()[1]->HitPlayerWithSkipCard();
  PlayerAccess::SetCurrentIndex(game, 1);
  // SetTurn is called directly because the advance was cancelled. With seat 0's hand empty, the
  // skipped seat must not end its turn, which would pass play on in a finished hand.
  game.players()[1]->SetTurn();
  Advance(5);
  EXPECT_TRUE(ends.empty());
}

TEST_F(TurnCycle, OneDrawPerTurn) {
  VelmoraGame& game = StartOffline(2);
  Advance(2.0);
  Player& local = *game.players()[0];
  EXPECT_FALSE(table.handInteractive) << "the hand stays locked until the draw";
  EXPECT_TRUE(table.deckHighlight);
  const int deckBefore = game.remainingCardsInDeck();
  // Drawing from the discard pile leaves the deck count alone, so a second draw let through by the
  // deck tap below would show up as a missing deck card.
  manager.OnDiscardPileTap(manager.topDiscardPileCard());
  ASSERT_EQ(local.handCardsCount(), 11);
  EXPECT_EQ(game.discardPileCardsCount(), 0);
  manager.OnDeckTap(manager.topDeckCard());
  manager.OnDiscardPileTap(manager.topDiscardPileCard());
  EXPECT_EQ(local.handCardsCount(), 11);
  EXPECT_EQ(game.remainingCardsInDeck(), deckBefore);
}

TEST_F(TurnCycle, DrawsThatNameTheWrongCardAreRefused) {
  VelmoraGame& game = StartOffline(2);
  Advance(2.0);
  // A tap must name the card on top of its pile. The deck's back card, no card at all and a card
  // from another hand are refused, and the seat still has its draw to make.
  manager.OnDeckTap(game.deck->cards().back());
  manager.OnDeckTap(nullptr);
  manager.OnDiscardPileTap(game.players()[1]->Hand().front());
  EXPECT_EQ(game.players()[0]->handCardsCount(), 10);
  EXPECT_FALSE(game.players()[0]->didTakeCardInMyTurn());
}

TEST_F(TurnCycle, WhenNoPileCanGiveACardTheDrawCountsAsMade) {
  VelmoraGame& game = StartOffline(2);
  // One card left in the deck is held back, and a skip on the discard pile cannot be drawn. The
  // turn therefore starts with the draw counted, or the hand would stay locked with no way to go
  // on.
  game.deck->cards().resize(1);
  game.discardPile().back() =
      std::make_shared<Card>(CardRank::Skip, false, 0, CardColors::Black, 104);
  Advance(2.0);
  Player& local = *game.players()[0];
  EXPECT_TRUE(local.didTakeCardInMyTurn());
  EXPECT_TRUE(table.handInteractive);
  EXPECT_EQ(local.handCardsCount(), 10);

  // A deck tap on the kept-back card later in such a turn also counts, and adds nothing.
  local.SetDidTakeCardInMyTurn(false);
  // A null tap is refused while the deck can still give a card, but here it settles the draw
  // because there is none to give.
  manager.OnDeckTap(nullptr);
  EXPECT_TRUE(local.didTakeCardInMyTurn());
  EXPECT_EQ(local.handCardsCount(), 10);
}

TEST_F(TurnCycle, ForceEndTurnDuringAPendingEndGivesOneTurnEnd) {
  VelmoraGame& game = StartOffline(2);
  Watch(game);
  Advance(2.0);
  Player& local = *game.players()[0];
  local.EndTurnWithDelay(0.2, local.EndTurnToken()).Detach();
  Advance(0.1);
  // The delayed end was due at 2.2 s. Forcing it at 2.1 s must also drop the pending one, which
  // the last step checks by running past 2.2 s.
  local.ForceEndTurn();
  Advance(0.001);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0].time, 2.101, 1e-9);
  Advance(1);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(TurnCycle, NewSeatStartsInTheConfiguredPhase) {
  Game::gameStartPhase = GamePhases::RunOfEight;
  VelmoraGame& game = StartOffline(3);
  Game::gameStartPhase = GamePhases::TwoSetsOfThree;  // the match keeps what it was made with
  Player& p = *game.players()[2];
  EXPECT_EQ(p.currentGamePhase(), GamePhases::RunOfEight);
  EXPECT_EQ(p.winnerStanding(), -1);
  EXPECT_FALSE(p.hitWithSkipCard());
  EXPECT_EQ(p.avatarID(), 0);
  EXPECT_EQ(p.remainingTime(), 0);
  EXPECT_FALSE(PlayerAccess::timerRunning(p));
  // Even a seat built after the setting changed starts in the running match's phase.
  Player added(PlayerType::Opponent, 3, true, 0);
  EXPECT_EQ(added.currentGamePhase(), GamePhases::RunOfEight);
  // Constructing a local player has a side effect: it records its id as this device's seat.
  Player local(PlayerType::LocalPlayer, 3, false, 0);
  EXPECT_EQ(Game::localPlayerID, 3);
}

TEST_F(TurnCycle, OnlineTimerTicksDownThenPlaysAfterHalfASecond) {
  VelmoraGame& game = StartOnline(2);
  Player& local = *game.players()[0];
  std::vector<std::pair<int, double>> ticks;
  subs += local.onTimerTickEvent.Subscribe([&](int t) { ticks.push_back({t, Now()}); });
  game.NetworkGameOnSetNextPlayer(0);
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_BEGIN), 1);
  // The timer starts on this echo, not when the turn is given, so the first tick of 40 arrives
  // here.
  local.InvokeOnTurnBegin();  // the echo of the turn-begin event
  manager.OnDeckTap(manager.topDeckCard());
  EXPECT_EQ(room.Codes().back(), PunEvents::SYNC_DECK);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].first, 40);
  Advance(40.0);
  // Counting from 40 down to 0 inclusive gives 41 ticks over 40 seconds.
  ASSERT_EQ(ticks.size(), 41u);
  for (int i = 0; i <= 40; ++i) EXPECT_EQ(ticks[static_cast<std::size_t>(i)].first, 40 - i);
  EXPECT_DOUBLE_EQ(ticks.back().second, 40.0);
  EXPECT_TRUE(local.didTimeout());
  // The automatic play waits 0.5 s after the timeout. At 0.49 s nothing has been sent, and by 1.09
  // s the turn has ended once.
  Advance(0.49);
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 0);
  Advance(0.6);
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 1) << "the turn was played automatically";
  EXPECT_FALSE(PlayerAccess::timerRunning(local));
}

TEST_F(TurnCycle, TimerStopsOnCancelAndOnRelease) {
  VelmoraGame& game = StartOnline(2);
  Player& local = *game.players()[0];
  int lastTick = -1;
  subs += local.onTimerTickEvent.Subscribe([&](int t) { lastTick = t; });
  game.NetworkGameOnSetNextPlayer(0);
  local.InvokeOnTurnBegin();
  Advance(28.0);
  EXPECT_EQ(lastTick, 12);
  local.CancelTurnTimer();  // what a discard does
  Advance(30.0);
  EXPECT_EQ(lastTick, 12);
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 0);

  // A new begin starts again from 40 rather than from the cancelled 12, so three seconds later 37
  // remain. Releasing the tasks freezes that value instead of clearing it.
  local.InvokeOnTurnBegin();
  Advance(3.0);
  EXPECT_EQ(local.remainingTime(), 37);
  local.CancelAsyncTasks();
  Advance(60.0);
  EXPECT_EQ(local.remainingTime(), 37);
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 0) << "no automatic play after release";
}

TEST_F(TurnCycle, ARejoinedDeviceGetsBackWhatItsTurnHadLeftOnce) {
  struct Case {
    const char* name;
    bool lostInOwnTurn;
    CardRank lastDropped;
    int expected;
  };
  // The 17 seconds left are given back only if the connection was lost in the seat's own turn and
  // its last drop was not a skip. The stored rejoin is used up in all three cases.
  for (const Case& c : {Case{"lost in its turn", true, CardRank::Five, 17},
                        Case{"its turn ended by a skip", true, CardRank::Skip, 40},
                        Case{"lost in another seat's turn", false, CardRank::Five, 40}}) {
    VelmoraGame& game = StartOnline(2);
    Player& local = *game.players()[0];
    PlayerAccess::SetLastDropped(local, c.lastDropped);
    std::vector<int> ticks;
    subs += local.onTimerTickEvent.Subscribe([&](int t) { ticks.push_back(t); });
    room.rejoin = RejoinedTurn{c.lostInOwnTurn, 17};
    game.NetworkGameOnSetNextPlayer(0);
    local.InvokeOnTurnBegin();
    ASSERT_FALSE(ticks.empty()) << c.name;
    EXPECT_EQ(ticks.back(), c.expected) << c.name;
    EXPECT_FALSE(room.rejoin) << c.name;

    local.CancelTurnTimer();
    local.InvokeOnTurnBegin();
    EXPECT_EQ(ticks.back(), 40) << c.name << ": the next turn is a whole one";
    // The callback refers to this pass's tick list, so it is dropped before that list goes out of
    // scope.
    subs.Clear();
    manager.DestroyGameInstance();
  }
}

TEST_F(TurnCycle, OnlineAdvanceSkipsASeatWhoseTurnHasStarted) {
  VelmoraGame& game = StartOnline(2);
  game.NetworkGameOnSetNextPlayer(0);
  ASSERT_TRUE(game.players()[0]->playerTurnStarted());
  // Seat 0's turn is already running, so when this advance comes due it sends nothing. Once that
  // turn has ended, the same request hands the turn to seat 1.
  game.SetNextPlayerTurnWithDelay(1.0);
  Advance(2.0);
  EXPECT_EQ(room.Count(PunEvents::SET_TURN), 0);

  game.players()[0]->EndTurnWithDelay(0.0, game.players()[0]->EndTurnToken()).Detach();
  game.SetNextPlayerTurnWithDelay(1.0);
  Advance(1.0);
  ASSERT_EQ(room.Count(PunEvents::SET_TURN), 1);
  EXPECT_EQ(room.sent.back().value, 1);
}

TEST_F(TurnCycle, OnlyTheMasterAdvancesOnline) {
  VelmoraGame& game = StartOnline(2, /*master=*/false);
  game.SetNextPlayerTurnWithDelay(0.5);
  Advance(1.0);
  EXPECT_EQ(room.Count(PunEvents::SET_TURN), 0);
  EXPECT_EQ(game.currentPlayerIndex(), -1);
  // Two seats make 0 and 1 the valid indices. Index 7 leaves the current seat at -1, meaning no
  // turn has been given yet.
  game.NetworkGameOnSetNextPlayer(7);
  EXPECT_EQ(game.currentPlayerIndex(), -1) << "a turn for a seat that does not exist is dropped";
}
