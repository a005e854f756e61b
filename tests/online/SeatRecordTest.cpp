// The seat this device plays, against what the room sends: no peer's event that carries a whole
// seat may replace its record while its turn runs here, a hit on it out of turn changes its
// piles without ending what runs on it, and its own turn begin coming back late starts no timer.
#include <gtest/gtest.h>

#include <functional>

#include "OnlineFixture.h"
#include "core/JSONHelper.h"
#include "online/EventGate.h"

namespace Velmora::Testing {
namespace {

// This device is actor 2 and plays seat 1; actor 1 is the master and plays seat 0.
class SeatRecord : public OnlineFixture {
 protected:
  static constexpr int kHost = 1;
  static constexpr int kHere = 2;

  Player& Seat(int id) { return *manager.gameInstance()->players()[static_cast<std::size_t>(id)]; }
  static std::string Json(const Player& seat) {
    return EncodeJson(JSONHelper::SerializeJSON(seat));
  }
  std::string Hit(int hitter, int hit) {
    PUNOnOpponentHit msg;
    msg.playerWhoHit = Seat(hitter).shared_from_this();
    msg.playerWhoGotHit = Seat(hit).shared_from_this();
    msg.hitCard = manager.gameInstance()->deck->cards().front();
    return EncodeRecord(msg);
  }
  std::string Discard(int seat) {
    PUNMoveMessage move;
    move.playerID = seat;
    move.player = Seat(seat).shared_from_this();
    move.cardDropCellType = CellType::DiscardPile;
    move.card = Seat(seat).Hand().front();
    return EncodeRecord(move);
  }
  // The master gives this device's seat the turn, and the seat's own turn begin comes back.
  void BeginOwnTurn() {
    Deliver(PunEvents::SET_TURN, EncodeInt(1), kHost);
    Run(0.1);
    Deliver(PunEvents::ON_MY_TURN_BEGIN, EncodeInt(1), kHere);
  }
};

TEST_F(SeatRecord, NoPeerReplacesTheSeatWhoseTurnRunsHere) {
  room->Seat({kHost, kHere}, kHere);
  Dealt({true, true}, 0);
  BeginOwnTurn();
  Player* live = &Seat(1);
  ASSERT_TRUE(PlayerAccess::timerRunning(*live));
  Run(10);

  struct Case {
    const char* name;
    PunEvents code;
    std::function<std::string()> payload;
    int sender;
  };
  const std::vector<Case> cases = {
      {"the host sends a move of this seat", PunEvents::ON_VALID_DROP, [&] { return Discard(1); },
       kHost},
      {"the host announces this seat's phase", PunEvents::ON_PLAYER_COMPLETED_PHASE,
       [&] { return Json(*live); }, kHost},
      {"the host announces this seat's hand done", PunEvents::ON_PLAYER_COMPLETED_HAND,
       [&] { return Json(*live); }, kHost},
      {"the host hits this seat out of its turn", PunEvents::ON_LOCALPLAYER_HIT_OPP,
       [&] { return Hit(0, 1); }, kHost},
      {"the host reports a hit by this seat", PunEvents::ON_LOCALPLAYER_HIT_OPP,
       [&] { return Hit(1, 0); }, kHost},
      {"this seat's own lay-down comes back", PunEvents::ON_PLAYER_COMPLETED_PHASE,
       [&] { return Json(*live); }, kHere},
  };
  for (const Case& c : cases) {
    Deliver(c.code, c.payload(), c.sender);
    EXPECT_EQ(&Seat(1), live) << c.name;
    EXPECT_TRUE(PlayerAccess::timerRunning(*live)) << c.name;
  }
  EXPECT_EQ(live->remainingTime(), Player::PLAYERTURNTIMER - 10);

  // The turn still ends at its limit, played for the seat: a draw, a pause, a discard.
  EXPECT_EQ(SentCount(PunEvents::ON_MY_TURN_END), 0);
  Run(Player::PLAYERTURNTIMER - 10 + 3);
  EXPECT_EQ(SentCount(PunEvents::ON_MY_TURN_END), 1);
  EXPECT_EQ(live->handCardsCount(), VelmoraGame::HANDCARDSSIZE);
}

// A seat laid down is hit by the seat that holds the turn: the device that plays the hit seat
// takes the piles from the hitter's copy and keeps its own record, with the hand in the order
// held here and, for a computer seat, its memory of what it threw away.
TEST_F(SeatRecord, AHitOnASeatPlayedHereChangesItsPilesInPlace) {
  struct Case {
    const char* name;
    std::vector<int> actors;
    int local;
    std::vector<bool> humans;
    int hitter, hit;
  };
  const std::vector<Case> cases = {
      {"this device's person, hit by the host", {kHost, kHere}, kHere, {true, true}, 0, 1},
      {"a computer seat, on the master", {kHost, kHere}, kHost, {true, true, false}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    room->Seat(c.actors, c.local);
    VelmoraGame& game = Dealt(c.humans, c.hitter);
    Player* live = &Seat(c.hit);
    PlayerAccess::SetCompleted(*live, true);
    PlayerAccess::pile(*live, 0) = {game.deck->GetCard(0, true)};
    const std::string hit = Hit(c.hitter, c.hit);  // the hitter's copy: the hand as dealt
    PlayerAccess::pile(*live, 0).clear();
    const CardList dealt = live->Hand();
    live->SortCards(1);
    const CardList held = live->Hand();
    ASSERT_NE(held, dealt);
    PlayerAccess::lastDiscard(*live) = game.topDiscardPileCard();

    Deliver(PunEvents::ON_LOCALPLAYER_HIT_OPP, hit, OwnerOf(Seat(c.hitter), c.actors.front()));
    ASSERT_EQ(&Seat(c.hit), live);
    EXPECT_EQ(live->buildPileStackOne().size(), 1u);
    EXPECT_EQ(live->Hand(), held);
    EXPECT_TRUE(live->didCompleteCurPhase());
    EXPECT_EQ(PlayerAccess::lastDiscard(*live), game.topDiscardPileCard());
  }
}

// The seat's own turn begin comes back through the server, on a slow link after the player has
// already ended the turn. It starts no timer then: run out, that one would play the seat's next
// turn for the player long before the next turn's own limit.
TEST_F(SeatRecord, ALateTurnBeginStartsNoTimerForATurnAlreadyPlayed) {
  room->Seat({kHost, kHere}, kHere);
  VelmoraGame& game = Dealt({true, true}, 0);
  Deliver(PunEvents::SET_TURN, EncodeInt(1), kHost);
  Run(0.1);
  Player& seat = Seat(1);
  manager.OnDeckTap(game.topDeckCard());
  ASSERT_TRUE(seat.OnPlayerValidDrop(CellType::DiscardPile, 0, seat.Hand().front(),
                                     CardDragSourceType::Hand, DropCellSides::None,
                                     PlayerType::LocalPlayer, true));
  Run(0.3);
  ASSERT_EQ(SentCount(PunEvents::ON_MY_TURN_END), 1);

  Deliver(PunEvents::ON_MY_TURN_BEGIN, EncodeInt(1), kHere);
  EXPECT_FALSE(PlayerAccess::timerRunning(seat));
  Deliver(PunEvents::ON_MY_TURN_END, EncodeInt(1), kHere);
  Deliver(PunEvents::SET_TURN, EncodeInt(0), kHost);
  Run(30);  // the host takes his time
  Deliver(PunEvents::SET_TURN, EncodeInt(1), kHost);
  Run(15);  // the next turn's begin is slow to come back too
  EXPECT_FALSE(seat.didTimeout());
  EXPECT_EQ(SentCount(PunEvents::ON_MY_TURN_END), 1) << "the next turn was played for the player";
}

}  // namespace
}  // namespace Velmora::Testing
