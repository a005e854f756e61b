// The match side of online play: the master's seating of a new match, the other devices' steps
// applied to this copy, and the hand-over of a seat whose human left.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "core/JSONHelper.h"

using namespace Velmora;
using namespace Velmora::Testing;

namespace {

class OnlineMirror : public MatchFixture {
 protected:
  // The master's four-seat random match with people at the given actor numbers.
  VelmoraGame& SeatRandomMatch(std::vector<int> humans, bool rematch = false) {
    Game::totalPlayers = 4;
    room.seating.localActor = 1;
    for (int actor : humans) {
      room.seating.roomPlayers.push_back({actor, false});
      room.seating.roster.push_back(
          {actor, PlayerProfileCC("P" + std::to_string(actor), "", 0, "", 0), 300});
    }
    if (rematch) {
      for (int i = 0; i < 4; ++i)
        room.seating.lastGameProfiles.push_back(
            std::make_shared<PlayerProfileCC>("Last" + std::to_string(i), "", 0, "", 0));
    }
    manager.CreateOnlineRandomGame();
    return *manager.gameInstance();
  }
  // A copy of a seat as another device would send it.
  PlayerPtr Copy(const Player& seat) {
    return JSONHelper::DeSerializeJSONShared<Player>(JSONHelper::SerializeJSON(seat));
  }
  Player& Seat(int id) { return *manager.gameInstance()->players()[static_cast<std::size_t>(id)]; }
};

TEST_F(OnlineMirror, TheMasterSeatsPeopleByActorAndComputersElsewhere) {
  struct Case {
    const char* name;
    bool rematch;
    std::vector<bool> ai;
    std::vector<bool> ghost;
    std::vector<int> bets;
  };
  const std::vector<Case> cases = {
      {"first match",
       false,
       {false, false, true, true},
       {false, false, false, false},
       {300, 300, 100, 100}},
      {"rematch",
       true,
       {false, false, true, true},
       {false, false, true, true},
       {300, 300, 100, 100}},
  };
  for (const Case& c : cases) {
    room.seating = {};
    VelmoraGame& game = SeatRandomMatch({1, 2}, c.rematch);
    ASSERT_EQ(game.players().size(), 4u) << c.name;
    for (int i = 0; i < 4; ++i) {
      const Player& seat = Seat(i);
      EXPECT_EQ(seat.isAI(), c.ai[static_cast<std::size_t>(i)]) << c.name << " seat " << i;
      EXPECT_EQ(seat.lastGamesGhost(), c.ghost[static_cast<std::size_t>(i)]) << c.name << " " << i;
      EXPECT_EQ(seat.betAmount(), c.bets[static_cast<std::size_t>(i)]) << c.name << " " << i;
      EXPECT_EQ(seat.handCardsCount(), VelmoraGame::HANDCARDSSIZE) << c.name;
    }
    EXPECT_EQ(Seat(0).playerType(), PlayerType::LocalPlayer);
    EXPECT_EQ(Seat(1).playerName(), "P2");
    if (c.rematch) {
      EXPECT_EQ(Seat(3).playerName(), "Last3");
    }
    EXPECT_EQ(game.currentPlayerIndex(), -1);
    EXPECT_EQ(game.discardPileCardsCount(), 1);
  }
  EXPECT_EQ(room.gamesSent, 2);
}

TEST_F(OnlineMirror, RemoteStepsChangeTheSeatThatActed) {
  VelmoraGame& game = StartOnline(2);
  PlayerAccess::SetCurrentIndex(game, 1);
  Player& remote = Seat(1);

  // A remote discard of a skip card lands on the discard pile like any discard.
  PlayerPtr sent = Copy(remote);
  CardPtr skip = std::make_shared<Card>(CardRank::Skip, false, 0, CardColors::Blue, 104);
  PUNMoveMessage move;
  move.playerID = 1;
  move.player = sent;
  move.cardDropCellType = CellType::SkipPlayer;
  move.card = skip;
  const int pile = game.discardPileCardsCount();
  manager.OnPlayerValidDrop(move);
  EXPECT_EQ(game.discardPileCardsCount(), pile + 1);
  EXPECT_EQ(game.topDiscardPileCard()->uniqueID(), 104);
  EXPECT_EQ(game.players()[1], sent) << "the received record replaced the seat";
  EXPECT_EQ(sent->playerType(), PlayerType::Opponent);
  EXPECT_TRUE(sent->playedCurrentTurn());
  EXPECT_EQ(sent->lastDroppedCardRank(), CardRank::Skip);

  // A draw takes the top card of the named pile; a pile with nothing to give adds nothing.
  const int before = sent->handCardsCount();
  CardPtr top = game.topDiscardPileCard();
  game.OnAddCardsToHandToOpponent(1, CardDragSourceType::DiscardPile);
  EXPECT_EQ(sent->handCardsCount(), before + 1);
  EXPECT_EQ(sent->Hand().back(), top);
  EXPECT_EQ(game.discardPileCardsCount(), pile);
  while (game.discardPileCardsCount() > 0) game.RemoveCardFromDiscardPile();
  game.OnAddCardsToHandToOpponent(1, CardDragSourceType::DiscardPile);
  game.OnAddCardsToHandToOpponent(1, CardDragSourceType::None);
  EXPECT_EQ(sent->handCardsCount(), before + 1);

  // The seat that gets hit with a skip is marked by the model.
  PUNOnHitWithSkipCard hit;
  hit.playerWhoHit = sent;
  hit.playerWhoGotHit = Copy(Seat(0));
  hit.hitCard = skip;
  manager.OnOpponentHitPlayerWithSkipCard(hit);
  EXPECT_TRUE(Seat(0).hitWithSkipCard());

  // A copy of this device's own seat comes back as the local seat.
  manager.SyncPlayer(Copy(Seat(0)));
  EXPECT_EQ(Seat(0).playerType(), PlayerType::LocalPlayer);
}

TEST_F(OnlineMirror, ALeaverKeepsOnlyAConfirmedPhase) {
  for (bool confirmed : {false, true}) {
    VelmoraGame& game = StartOnline(2);
    Player& leaver = Seat(1);
    PlayerAccess::pile(leaver, 0) = {game.deck->GetCard(0, true)};
    PlayerAccess::SetCompleted(leaver, confirmed);
    leaver.OnPlayerLeft();
    EXPECT_EQ(leaver.buildPileStackOne().size(), confirmed ? 1u : 0u) << confirmed;
  }
}

TEST_F(OnlineMirror, TheMasterRepairsTheTurnAfterALeaver) {
  Game::SetUIState(UIScreens::GameplayScreen);
  struct Case {
    const char* name;
    int current;
    bool played;
    bool started;
    int turnsGiven;     // SET_TURN sent after the repair
    int computerTurns;  // turns the computer began
    int nextSeat;
  };
  const std::vector<Case> cases = {
      {"leaver's turn, not played: the computer plays it", 1, false, true, 0, 1, 1},
      {"leaver's turn, played: the turn moves on", 1, true, false, 1, 0, 0},
      {"another seat's turn never started: it is given again", 0, false, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    VelmoraGame& game = StartOnline(2);
    PlayerAccess::SetCurrentIndex(game, c.current);
    Player& current = Seat(c.current);
    current.SetPlayedCurrentTurn(c.played);
    current.SetTurnStarted(c.started);
    room.sent.clear();
    computer.turns = 0;
    scene.phasePanel = false;
    manager.OnPhotonPlayerLeftTheRoom(&Seat(1));
    Advance(0.5);
    EXPECT_TRUE(Seat(1).isAI()) << c.name;
    EXPECT_TRUE(Seat(1).realPlayerChangedAsAI()) << c.name;
    EXPECT_EQ(room.Count(PunEvents::SET_TURN), c.turnsGiven) << c.name;
    EXPECT_EQ(computer.turns, c.computerTurns) << c.name;
    if (c.turnsGiven) {
      EXPECT_EQ(game.currentPlayerIndex(), c.nextSeat) << c.name;
    }
  }
}

}  // namespace

namespace {

TEST_F(OnlineMirror, ATurnTimerEndsWithItsTurn) {
  VelmoraGame& game = StartOnline(2);
  game.NetworkGameOnSetNextPlayer(0);
  game.OnNetworkPlayerTurnBegin(0);  // the turn timer starts
  Player& local = Seat(0);
  CardList& hand = PlayerAccess::hand(local);
  hand = {std::make_shared<Card>(CardRank::Skip, false, 0, CardColors::Blue, 104),
          std::make_shared<Card>(CardRank::Four, false, 0, CardColors::Red, 40)};
  ASSERT_TRUE(local.OnPlayerValidDrop(CellType::SkipPlayer, 0, hand[0], CardDragSourceType::Hand,
                                      DropCellSides::None, PlayerType::Opponent, true));
  Advance(Player::PLAYERTURNTIMER + 5);
  EXPECT_FALSE(local.didTimeout()) << "the timer of a turn that is over played it again";
  EXPECT_EQ(local.handCardsCount(), 1);
}

// A hit waits between cards; meanwhile the opponent's device may send its seat again, which
// replaces the record. The hit lands on the seat as it is now, never on the released record.
TEST_F(OnlineMirror, AHitThatWaitsLandsOnTheSeatsNewRecord) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "kept");
    VelmoraGame& game = StartOnline(2);
    game.NetworkGameOnSetNextPlayer(0);
    game.OnNetworkPlayerTurnBegin(0);
    auto card = [](CardRank rank, int id) {
      return std::make_shared<Card>(rank, false, 0, CardColors::Red, id);
    };
    Player& opponent = Seat(1);
    PlayerAccess::SetPhase(opponent, GamePhases::TwoSetsOfThree);
    PlayerAccess::pile(opponent, 0) = {card(CardRank::Four, 40), card(CardRank::Four, 41),
                                       card(CardRank::Four, 42)};
    PlayerAccess::pile(opponent, 1) = {card(CardRank::Seven, 70), card(CardRank::Seven, 71),
                                       card(CardRank::Seven, 72)};
    PlayerAccess::SetCompleted(opponent, true);
    PlayerAccess::SetCompleted(Seat(0), true);  // only a seat that laid down may hit
    PlayerAccess::hand(Seat(0)) = {card(CardRank::Four, 43)};
    PlayerAccess::HitOthers(Seat(0)).Detach();
    if (replaced) manager.SyncPlayer(Copy(opponent));
    Advance(5);
    EXPECT_EQ(Seat(1).buildPileStackOne().size(), 4u);
    EXPECT_EQ(Seat(0).handCardsCount(), 0);
  }
}

}  // namespace

namespace {

// A copy of the seat this device plays, taken while its turn runs here, leaves that turn as it
// was: the timer goes on from where it was, and the player's own discard still ends the turn.
TEST_F(OnlineMirror, ACopyOfTheSeatPlayedHereLeavesItsTurnRunning) {
  for (bool byInput : {false, true}) {
    SCOPED_TRACE(byInput ? "ended by the player" : "ended by the timer");
    VelmoraGame& game = StartOnline(2);
    game.NetworkGameOnSetNextPlayer(0);
    game.OnNetworkPlayerTurnBegin(0);
    Player* live = &Seat(0);
    game.OnDeckTap(game.topDeckCard());
    Advance(10);
    const CardPtr held = live->Hand().front();  // what the hand's view holds
    room.sent.clear();

    manager.SyncPlayer(Copy(*live));
    ASSERT_EQ(&Seat(0), live);
    EXPECT_TRUE(PlayerAccess::timerRunning(*live));
    EXPECT_EQ(live->remainingTime(), Player::PLAYERTURNTIMER - 10);
    EXPECT_TRUE(live->didTakeCardInMyTurn());

    if (byInput) {
      EXPECT_TRUE(live->OnPlayerValidDrop(CellType::DiscardPile, 0, held, CardDragSourceType::Hand,
                                          DropCellSides::None, PlayerType::LocalPlayer, true));
      Advance(0.5);
    } else {
      Advance(Player::PLAYERTURNTIMER - 10 + 1);
      EXPECT_TRUE(live->didTimeout());
    }
    EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 1);
    EXPECT_EQ(live->handCardsCount(), VelmoraGame::HANDCARDSSIZE);
  }
}

}  // namespace
