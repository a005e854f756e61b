/*
 * Plays single moves of a seat and checks what they leave behind: hands, piles, sounds, saves,
 * room messages, and the ends of turns and hands with their times. The helpers start a match
 * offline or online, bring seat 0 to its turn and then swap in a known hand. Drop passes a card to
 * a cell as a player's move, and Advance lets the delayed results happen. Offline cases read
 * events and the fixture's counters, online ones mostly the messages gathered in room.sent. Events
 * must be subscribed to before the move that raises them.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

using namespace Velmora;
using namespace Velmora::Testing;
using R = CardRank;

namespace {

class Moves : public MatchFixture {
 protected:
  // Offline, seat 0's turn under way with a hand of these ranks (ids 200 on; 96 on for wilds).
  Player& LocalTurn(std::initializer_list<R> ranks, int seats = 2) {
    VelmoraGame& game = StartOffline(seats);
    // Lets the delayed first turn begin. The clock then stands at 2.0, which the discard case
    // counts on when it expects its turn end at 2.2.
    Advance(2.0);
    return GiveHand(*game.players()[0], ranks);
  }
  Player& OnlineLocalTurn(std::initializer_list<R> ranks, int seats = 2) {
    VelmoraGame& game = StartOnline(seats);
    // Online the turn begins on this call instead of after a delay.
    game.NetworkGameOnSetNextPlayer(0);
    // Drops what the start itself sent, so counts and code lists begin with the move under test.
    room.sent.clear();
    return GiveHand(*game.players()[0], ranks);
  }
  // Replaces the hand in place. Naturals and wilds count their ids separately, so {Nine, Wild,
  // Two} gets 200, 96, 201.
  Player& GiveHand(Player& p, std::initializer_list<R> ranks) {
    CardList& hand = PlayerAccess::hand(p);
    hand.clear();
    int id = 200, wild = 96;
    for (R r : ranks) {
      CardPtr card = r == R::Wild ? MakeWild(wild++) : MakeCard(r, CardColors::Red, id++);
      // The size is read before the card is added, so it is the card's own slot, from 0 up.
      card->UpdateCard(CardDragSourceType::Hand, static_cast<int>(hand.size()));
      hand.push_back(card);
    }
    return p;
  }
  void Watch(Player& p) {
    // One event reports both endings, and its flag sorts the time into one list or the other, so
    // the end of a hand does not count as the end of a turn.
    subs += p.onMyTurnEndEvent.Subscribe(
        [this](bool handEnded) { (handEnded ? handEnds : turnEnds).push_back(Now()); });
  }
  // The defaults describe a drop on the right side of the seat's own pile. The result is the
  // game's own verdict on the move.
  bool Drop(Player& p, CellType cell, int id, const CardPtr& card,
            DropCellSides side = DropCellSides::Right, PlayerType on = PlayerType::LocalPlayer,
            bool endTurnWithSkip = true) {
    return p.OnPlayerValidDrop(cell, id, card, CardDragSourceType::Hand, side, on, endTurnWithSkip);
  }
  // The index refers to the hand as it is now: after a drop the later cards move down one, so
  // repeated calls with 0 walk through the hand. The pointer is returned by value, so the card can
  // still be compared once it has left the hand.
  CardPtr At(Player& p, std::size_t i) { return p.Hand().at(i); }

  std::vector<double> turnEnds, handEnds;
  platform::SubscriptionList subs;
};

class Toasts : public DialogPort {
 public:
  // Holds copies, since a string_view need not outlive the call.
  std::vector<std::string> shown;
  void ShowToastMessage(std::string_view text, float) override { shown.emplace_back(text); }
};

}  // namespace

TEST_F(Moves, ADiscardEndsTheTurnAndTheNextSeatFollows) {
  Player& local = LocalTurn({R::One, R::Two, R::Three});
  Watch(local);
  VelmoraGame& game = *manager.gameInstance();
  // Taken before the drop, as the check below is for one card more than this.
  const int pile = game.discardPileCardsCount();
  CardPtr card = At(local, 1);
  ASSERT_TRUE(Drop(local, CellType::DiscardPile, 0, card, DropCellSides::None));
  EXPECT_EQ(game.topDiscardPileCard(), card);
  EXPECT_EQ(game.discardPileCardsCount(), pile + 1);
  EXPECT_TRUE(local.playedCurrentTurn()) << "the end of turn marks it at once";
  EXPECT_EQ(sound.Count(AudioClips::Ding), 1);
  // Just past the 0.2 s a discard waits before its turn ends: 2.0 + 0.2 = 2.2.
  Advance(0.21);
  ASSERT_EQ(turnEnds.size(), 1u);
  EXPECT_DOUBLE_EQ(turnEnds[0], 2.2);
  // The next seat starts after a further delay, well within this second.
  Advance(1.0);
  EXPECT_EQ(game.currentPlayerIndex(), 1);
  EXPECT_EQ(computer.turns, 1);
}

TEST_F(Moves, DropsAreCheckedBeforeAnythingMoves) {
  struct Case {
    const char* name;
    CellType cell;
    int id;
    bool inHand;
    DropCellSides side;
  };
  // Each row breaks one condition: the card is not in the hand, the pile number is not 0 or 1, or
  // the cell is unknown.
  const Case cases[] = {
      {"discard of a card not in the hand", CellType::DiscardPile, 0, false, DropCellSides::None},
      {"pile 2", CellType::BuildPile, 2, true, DropCellSides::Right},
      {"pile -1", CellType::BuildPile, -1, true, DropCellSides::Right},
      {"pile drop of a card not in the hand", CellType::BuildPile, 0, false, DropCellSides::Right},
      {"an unknown cell", static_cast<CellType>(9), 0, true, DropCellSides::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Played online, so that a message sent for a refused drop would show up in room.sent.
    Player& local = OnlineLocalTurn({R::Five, R::Five, R::Six});
    Watch(local);
    const int pile = manager.discardPileCardsCount();
    // The stranger has the rank and colour of a Five in the hand but another id, so looking alike
    // is not enough.
    CardPtr card = c.inHand ? At(local, 0) : MakeCard(R::Five, CardColors::Red, 300);
    EXPECT_FALSE(Drop(local, c.cell, c.id, card, c.side));
    // Gives a delayed turn end or message time to appear before its absence is checked.
    Advance(1.0);
    EXPECT_EQ(local.handCardsCount(), 3);
    EXPECT_TRUE(local.buildPileStackOne().empty());
    EXPECT_EQ(manager.discardPileCardsCount(), pile);
    EXPECT_TRUE(room.sent.empty());
    EXPECT_TRUE(turnEnds.empty());
    // The next row builds its own match, and local refers to a seat of this one, so it must not be
    // used after this.
    manager.DestroyGameInstance();
    subs.Clear();
  }
  // A wild that could stand for no rank is refused the same way.
  Player& local = LocalTurn({R::Wild, R::Wild});
  PlayerAccess::SetPhase(local, GamePhases::RunOfSeven);
  // The pile reads 0, 1, so a wild on its left would have to stand for -1.
  CardPtr zero = MakeWild(103);
  zero->UpdateWildCardRank(R::Wild);
  PlayerAccess::pile(local, 0) = {zero, MakeCard(R::One, CardColors::Red, 301)};
  EXPECT_FALSE(Drop(local, CellType::BuildPile, 0, At(local, 0), DropCellSides::Left));
  EXPECT_EQ(local.handCardsCount(), 2);
  EXPECT_EQ(local.buildPileStackOne().size(), 2u);
}

TEST_F(Moves, ADiscardThatEmptiesTheHandEndsTheHandNotTheTurn) {
  Player& local = LocalTurn({R::Nine});
  Watch(local);
  ASSERT_TRUE(Drop(local, CellType::DiscardPile, 0, At(local, 0), DropCellSides::None));
  // The hand ends 0.01 s after the drop: nothing has happened at 0.009 s, and at 0.011 s it has.
  Advance(0.009);
  EXPECT_TRUE(handEnds.empty());
  Advance(0.002);
  ASSERT_EQ(handEnds.size(), 1u);
  // Runs past the 0.2 s after which an ordinary discard would have ended the turn.
  Advance(1.0);
  EXPECT_TRUE(turnEnds.empty());
  EXPECT_EQ(table.clears, 1) << "a new hand was dealt";
  EXPECT_EQ(local.handCardsCount(), 10);
}

TEST_F(Moves, OnlineTheEmptyingDiscardIsSentBeforeTheEndOfHand) {
  Player& local = OnlineLocalTurn({R::Nine});
  ASSERT_TRUE(Drop(local, CellType::DiscardPile, 0, At(local, 0), DropCellSides::None));
  Advance(1.0);
  // The whole list is compared, so besides the order this fixes that no end of turn is sent as
  // well.
  EXPECT_EQ(room.Codes(), (std::vector<PunEvents>{PunEvents::ON_VALID_DROP,
                                                  PunEvents::ON_PLAYER_COMPLETED_HAND}));
}

TEST_F(Moves, BeforeConfirmOnlyThePilesAreSentAfterItTheMovesToo) {
  Player& local =
      OnlineLocalTurn({R::Five, R::Five, R::Five, R::Seven, R::Seven, R::Seven, R::Five, R::Two});
  // Dropping slot 0 each time puts the three Fives on pile 0 and then the three Sevens on pile 1,
  // which leaves a Five and a Two. Each drop sends the piles once, six times in all.
  for (int i = 0; i < 3; ++i) Drop(local, CellType::BuildPile, 0, At(local, 0));
  for (int i = 0; i < 3; ++i) Drop(local, CellType::BuildPile, 1, At(local, 0));
  EXPECT_EQ(room.Count(PunEvents::SYNC_BUILD_PILES), 6);
  EXPECT_EQ(room.Count(PunEvents::ON_VALID_DROP), 0);
  local.CompletedCurrentPhase();
  EXPECT_EQ(room.Count(PunEvents::ON_PLAYER_COMPLETED_PHASE), 1);
  room.sent.clear();
  // The phase is laid down by now, so the same kind of drop sends its move besides the piles.
  Drop(local, CellType::BuildPile, 0, At(local, 0));
  EXPECT_EQ(room.Codes(),
            (std::vector<PunEvents>{PunEvents::SYNC_BUILD_PILES, PunEvents::ON_VALID_DROP}));
  EXPECT_EQ(local.buildPileStackOne().size(), 4u);
  // Checked first, because the next line reads through it.
  ASSERT_TRUE(local.lastMove());
  EXPECT_EQ(local.lastMove()->buildPileDropIndex, 0);
}

TEST_F(Moves, TheConfirmButtonFollowsThePileCheck) {
  Player& local = LocalTurn({R::Four, R::Four, R::Wild, R::Eight, R::Eight, R::Eight, R::One});
  const int piles[] = {0, 0, 0, 1, 1, 1};
  // Both piles need three cards, so the button stays off until the sixth drop, even though pile 0
  // is complete after the third.
  const bool enabledAfter[] = {false, false, false, false, false, true};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Drop(local, CellType::BuildPile, piles[i], At(local, 0));
    // The check runs about 0.1 s after a drop. At 0.05 s only the i earlier drops have switched
    // the button, and at 0.11 s this one has too.
    Advance(0.05);
    EXPECT_EQ(table.localSeat.confirmToggles, i) << "decided after the wait";
    Advance(0.06);
    EXPECT_EQ(table.localSeat.confirmEnabled, enabledAfter[i]);
  }
  EXPECT_EQ(table.animations.back(), "complete:1");
  EXPECT_EQ(local.buildPileStackOne()[2]->cardRank(), R::Four) << "the wild took the set's rank";
}

TEST_F(Moves, CancelPutsTheLaidOutCardsBackInHandOrder) {
  Player& local = LocalTurn({R::Two, R::Three, R::Wild, R::Three, R::Nine, R::Two});
  std::vector<int> order;
  // The hand holds two Twos and two Threes, so ranks would not show a swap between equals; ids do.
  for (const CardPtr& c : local.Hand()) order.push_back(c->uniqueID());
  PlayerAccess::SetPhase(local, GamePhases::SetOfThreeAndRunOfFour);
  // Each drop shifts the slots. From 2, 3, W, 3, 9, 2, taking slot 1 leaves 2, W, 3, 9, 2, slot 2
  // leaves 2, W, 9, 2, slot 1 takes the wild, and slot 0 takes the Two, so 9, 2 remain.
  Drop(local, CellType::BuildPile, 0, At(local, 1));  // Three
  Drop(local, CellType::BuildPile, 0, At(local, 2));  // Three
  Drop(local, CellType::BuildPile, 0, At(local, 1));  // wild, now a Three
  Drop(local, CellType::BuildPile, 1, At(local, 0));  // Two
  ASSERT_EQ(local.handCardsCount(), 2);
  local.CancelBuildPileDrop();
  std::vector<int> after;
  for (const CardPtr& c : local.Hand()) after.push_back(c->uniqueID());
  EXPECT_EQ(after, order);
  EXPECT_TRUE(local.buildPileStackOne().empty());
  EXPECT_TRUE(local.buildPileStackTwo().empty());
  // On the pile the wild stood for a Three; back in the hand it must be plain again, in rank and
  // in colour.
  EXPECT_EQ(local.Hand()[2]->cardRank(), R::Wild);
  EXPECT_EQ(local.Hand()[2]->cardColor(), CardColors::Black);
}

TEST_F(Moves, SkipDropsEndTheTurnAsTheirPlayerDoes) {
  struct Case {
    const char* name;
    bool online;
    bool computer;
    bool endsTurn;
    // Seconds from the drop to the end of the turn; not used in the row whose turn stays open.
    double turnEndAt;
  };
  const Case cases[] = {
      {"computer offline", false, true, true, 0.0001},
      // Online the turn end waits for the move, which goes 0.001 s after the drop.
      {"computer on the master", true, true, true, 0.002},
      {"local, a seat still to pick", false, false, false, 0},
      {"local, the only seat to skip", false, false, true, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VelmoraGame& game = c.online ? StartOnline(2) : StartOffline(2);
    // The current seat is set by hand below, so the pending first turn is called off before it can
    // change it.
    game.CancelSetNextPlayerTurn();
    // The seat is replaced before actor is bound below, which would otherwise refer to the old
    // player.
    if (c.computer && c.online)
      PlayerAccess::players(game)[1] = std::make_shared<Player>(PlayerType::Opponent, 1, true, 0);
    Player& actor = *game.players()[c.computer ? 1 : 0];
    PlayerAccess::SetCurrentIndex(game, actor.id());
    GiveHand(actor, {R::Skip, R::Four});
    std::vector<double> ends;
    subs += actor.onMyTurnEndEvent.Subscribe([&](bool) { ends.push_back(Now()); });
    const double start = Now();
    // The last argument is false just for the row with a seat still to pick: there the skip lands
    // on the discard pile but the turn stays open.
    Drop(actor, CellType::SkipPlayer, 0, At(actor, 0), DropCellSides::None, PlayerType::Opponent,
         c.endsTurn || c.computer);
    EXPECT_EQ(manager.topDiscardPileCard()->cardRank(), R::Skip);
    EXPECT_EQ(actor.lastDroppedCardRank(), R::Skip);
    Advance(1.0);
    // Online the end of turn is read from the room, as exactly one message, the last one sent.
    // Offline it is read from the event. The times are differences of doubles, hence the small
    // tolerance.
    if (c.online) {
      ASSERT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 1);
      EXPECT_NEAR(room.sent.back().at - start, c.turnEndAt, 1e-9);
    } else if (c.endsTurn) {
      ASSERT_EQ(ends.size(), 1u);
      EXPECT_NEAR(ends[0] - start, c.turnEndAt, 1e-9);
    } else {
      EXPECT_TRUE(ends.empty());
    }
    // The handler holds a reference to ends, which goes out of scope with this row, so it must be
    // unsubscribed first.
    subs.Clear();
    manager.DestroyGameInstance();
    room.sent.clear();
    // The play mode is static and outlasts the match, so it is put back for the next row.
    Game::_playMode = PlayModes::Offline;
  }
}

TEST_F(Moves, AHitLandsOnTheOtherSeatsPileOrComesBack) {
  Player& local = OnlineLocalTurn({R::Six, R::Wild, R::Two});
  Player& other = *manager.gameInstance()->players()[1];
  PlayerAccess::pile(other, 0) = {MakeCard(R::Six, CardColors::Blue, 400),
                                  MakeCard(R::Six, CardColors::Blue, 401),
                                  MakeCard(R::Six, CardColors::Blue, 402)};
  CardPtr six = At(local, 0);
  // Only a seat that has laid down its phase hits, and only a pile laid down takes a hit.
  for (auto [hitterLaid, targetLaid] : {std::pair{false, true}, {true, false}}) {
    PlayerAccess::SetCompleted(local, hitterLaid);
    PlayerAccess::SetCompleted(other, targetLaid);
    EXPECT_FALSE(other.CanTakeHit(0, six, DropCellSides::Right, &local));
    // CanTakeHit only answers the question, while this tries the move, and the refused card has to
    // be in the hand again afterwards.
    EXPECT_FALSE(local.HitOpponentPile(other, six, 0, DropCellSides::Right));
    EXPECT_EQ(local.handCardsCount(), 3) << "the card comes back";
    EXPECT_EQ(other.buildPileStackOne().size(), 3u);
  }
  PlayerAccess::SetCompleted(local, true);
  PlayerAccess::SetCompleted(other, true);
  // A hit takes two steps: the hitter's drop on the opponent, then the target's own answer in
  // OnOppPlayerHitMe. The hand and pile counts are read once both are done.
  ASSERT_TRUE(
      Drop(local, CellType::BuildPile, 0, six, DropCellSides::Right, PlayerType::Opponent, false));
  EXPECT_TRUE(other.OnOppPlayerHitMe(six, 0, DropCellSides::Right, &local));
  EXPECT_EQ(other.buildPileStackOne().size(), 4u);
  EXPECT_EQ(local.handCardsCount(), 2);
  EXPECT_EQ(sound.Count(AudioClips::ClickSharp), 1);
  EXPECT_EQ(room.Count(PunEvents::ON_LOCALPLAYER_HIT_OPP), 1);

  // A wild that can't stand below a run starting at 0 goes back to the hitter.
  PlayerAccess::SetPhase(other, GamePhases::RunOfSeven);
  CardPtr zero = MakeWild(103);
  PlayerAccess::pile(other, 0) = {zero, MakeCard(R::One, CardColors::Blue, 403)};
  // With the Six gone the hand is Wild, Two, so slot 0 is the wild.
  CardPtr wild = At(local, 0);
  ASSERT_TRUE(
      Drop(local, CellType::BuildPile, 0, wild, DropCellSides::Left, PlayerType::Opponent, false));
  // The drop above returned true, yet the target still refuses, because left of 0, 1 the wild
  // would need rank -1. So a true from Drop does not settle a hit, and the hand is back at two
  // cards.
  EXPECT_FALSE(other.OnOppPlayerHitMe(wild, 0, DropCellSides::Left, &local));
  EXPECT_EQ(local.handCardsCount(), 2);
  EXPECT_EQ(other.buildPileStackOne().size(), 2u);
}

TEST_F(Moves, AHandEndsOnceHoweverManyAskForIt) {
  Player& local = LocalTurn({R::Nine});
  Watch(local);
  Drop(local, CellType::DiscardPile, 0, At(local, 0), DropCellSides::None);
  local.CompletedHandMoveToNextPhase();  // the second request a computer's hits make
  // Passes the 0.01 s wait, so the hand has ended and the next one is dealt before the late call
  // arrives.
  Advance(0.011);
  VelmoraGame& game = *manager.gameInstance();
  game.CreateNewPhase(&local);  // and a late echo of the end of hand
  Advance(2.0);
  // handEnds counts the events and clears the new deals; with three requests made, both must stay
  // at 1.
  EXPECT_EQ(handEnds.size(), 1u);
  EXPECT_EQ(table.clears, 1);
}

TEST_F(Moves, TheTenthPhaseEndsTheMatchForGood) {
  struct OverScene : SceneControllerPort {
    int shown = 0;
    void ShowGameOverScreen() override { ++shown; }
  } over;
  ScopedPort<SceneControllerPort> port(over);
  Player& local =
      LocalTurn({R::Five, R::Five, R::Five, R::Five, R::Five, R::Two, R::Two, R::Two, R::Nine});
  // Writes a save first, so that its absence later means it was removed and not that there was
  // none.
  manager.SaveOfflineGameToDisk();
  ASSERT_TRUE(saves.KeyExists("offlinesavedgame"));
  PlayerAccess::SetPhase(local, GamePhases::SetOfFiveAndSetOfThree);
  // Five Fives and three Twos fill the two sets and leave the Nine for the discard after the end.
  for (int i = 0; i < 5; ++i) Drop(local, CellType::BuildPile, 0, At(local, 0));
  for (int i = 0; i < 3; ++i) Drop(local, CellType::BuildPile, 1, At(local, 0));
  // Counted after the drops, so the one extra write belongs to the confirm.
  const int writes = saves.writes;
  local.CompletedCurrentPhase();
  EXPECT_EQ(saves.writes, writes + 1) << "the lay-down is saved first";
  EXPECT_EQ(over.shown, 1);
  EXPECT_FALSE(saves.KeyExists("offlinesavedgame")) << "the save is gone at the game over";

  VelmoraGame& game = *manager.gameInstance();
  // From here on the things that would normally carry a match further are tried: a discard that
  // empties the hand, a request for the next turn, and a save. After five seconds none of them may
  // have had an effect.
  Drop(local, CellType::DiscardPile, 0, At(local, 0), DropCellSides::None);  // empties the hand
  game.SetNextPlayerTurnWithDelay(0.1);
  Advance(5.0);
  manager.SaveOfflineGameToDisk();
  EXPECT_EQ(over.shown, 1) << "raised once";
  EXPECT_EQ(game.currentPlayerIndex(), 0) << "no turn after the game over";
  EXPECT_EQ(computer.turns, 0);
  EXPECT_FALSE(saves.KeyExists("offlinesavedgame"));
  EXPECT_EQ(table.clears, 0) << "no new hand";
}

// The other seats' lay-downs were always named; the player's own confirm read as nobody's.
TEST_F(Moves, EveryLaidDownPhaseIsToastedWithItsSeatsName) {
  Toasts toasts;
  ScopedPort<DialogPort> dialogs{toasts};
  // Two Nines stay in the hand, so laying down the phase does not empty it and the hand goes on.
  Player& local =
      LocalTurn({R::Five, R::Five, R::Five, R::Two, R::Two, R::Two, R::Nine, R::Nine}, 3);
  for (int i = 0; i < 3; ++i) Drop(local, CellType::BuildPile, 0, At(local, 0));
  for (int i = 0; i < 3; ++i) Drop(local, CellType::BuildPile, 1, At(local, 0));
  local.CompletedCurrentPhase();
  ASSERT_EQ(toasts.shown.size(), 1u);
  EXPECT_EQ(toasts.shown[0], "*** Player " + Game::GetLocTxt(LKeys::COMPLETEDPHASE) + " ***");
}

TEST_F(Moves, OnlineTheTenthPhaseWaitsForTheRoom) {
  Player& local = OnlineLocalTurn({R::Five});
  PlayerAccess::SetPhase(local, GamePhases::SetOfFiveAndSetOfThree);
  local.CompletedCurrentPhase();
  // Offline the same call ends the match at once; online it just sends the completed phase and the
  // match stays open.
  EXPECT_FALSE(manager.gameInstance()->isGameOver());
  EXPECT_EQ(room.Count(PunEvents::ON_PLAYER_COMPLETED_PHASE), 1);
}

TEST_F(Moves, RoomRecordsApplyOnlyToTheSeatTheyName) {
  VelmoraGame& game = StartOnline(2);
  game.NetworkGameOnSetNextPlayer(0);
  Player& current = *game.players()[0];
  PUNBuildPilesSyncMessage piles;
  // The record names seat 1 while seat 0 has the turn. The same record is sent again below with
  // the id alone changed, so the id is what decides.
  piles.playerID = 1;
  piles.BuildPileStackOne = {MakeCard(R::Three)};
  manager.SyncBuildPiles(piles);
  EXPECT_TRUE(current.buildPileStackOne().empty()) << "a record for another seat changes nothing";
  piles.playerID = 0;
  manager.SyncBuildPiles(piles);
  EXPECT_EQ(current.buildPileStackOne().size(), 1u);

  int ends = 0;
  auto sub = current.onMyTurnEndEvent.Subscribe([&](bool) { ++ends; });
  // An end of turn from a seat that is not current must neither raise the event nor close the
  // running turn.
  game.OnNetworkPlayerTurnEnd(1);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(current.playerTurnStarted());
  game.OnNetworkPlayerTurnEnd(0);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(current.playedCurrentTurn());
}

TEST_F(Moves, OnlineEveryDeviceEndsTheHandOnce) {
  // A device that is not the master closes the hand on the event and waits for the new deal.
  VelmoraGame& game = StartOnline(2, /*master=*/false);
  Player& winner = *game.players()[1];
  PlayerAccess::hand(winner).clear();
  // Called twice, as when the event comes back; the table may be cleared for the first call only.
  game.CreateNewPhase(&winner);
  game.CreateNewPhase(&winner);
  EXPECT_EQ(table.clears, 1);
  // Without the master's role this device sends no new hand.
  EXPECT_EQ(room.Count(PunEvents::SEND_NEW_GAME_PHASE), 0);
  manager.DestroyGameInstance();

  // The master deals once and sends the new hand once, however often the event comes back.
  VelmoraGame& hosted = StartOnline(2, /*master=*/true);
  Player& hostWinner = *hosted.players()[1];
  PlayerAccess::hand(hostWinner).clear();
  hosted.CreateNewPhase(&hostWinner);
  hosted.CreateNewPhase(&hostWinner);
  // The first half sent none of these, so the one counted here comes from the master's single
  // deal.
  EXPECT_EQ(room.Count(PunEvents::SEND_NEW_GAME_PHASE), 1);
  // The hand was emptied above, so ten cards mean one deal; a second on top of it would show as
  // more.
  EXPECT_EQ(hostWinner.handCardsCount(), 10);
}
