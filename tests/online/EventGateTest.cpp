/*
 * Checks the two steps a room event passes on arrival: DecodeEvent turns its content into a typed
 * payload, and AdmitEvent decides whether that sender may send it in the current match. The
 * fixture deals an online match and builds records that are right for it, and each refused case
 * then changes a detail, such as the sender, the seat or the card. Senders are actor numbers while
 * payloads mostly name seats, and the two are not the same: actor 2 sits at seat 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MatchBuilder.h"
#include "online/EventGate.h"
#include "online/PunPayload.h"
#include "platform/Runtime.h"

namespace Velmora::Testing {
namespace {

constexpr int kMaster = 1;

// Seats 0, 1 and 3 are people (actors 1, 2 and 4), seat 2 a computer; seat 1 holds the turn.
class EventGateTest : public ::testing::Test {
 protected:
  // Declared before the match, so it exists when the cards are dealt and is destroyed after the
  // match is gone.
  platform::ScopedRuntime rt{3};
  std::shared_ptr<VelmoraGame> match = DealtOnlineMatch({true, true, false, true}, 1);

  // There is no range check, so pass only seats 0 to 3.
  PlayerPtr Seat(int id) { return match->players()[static_cast<std::size_t>(id)]; }
  // The first card in the hand, which must not be empty. It is the match's own card, so its id is
  // one the match knows.
  CardPtr HandCard(int id) { return Seat(id)->Hand().front(); }

  // Builds a move that is right for the given seat: its own record and a card from its own hand.
  // By default it goes to the discard pile.
  PUNMoveMessage Move(int seat, CellType cell = CellType::DiscardPile, int cellId = 0) {
    PUNMoveMessage m;
    m.playerID = seat;
    m.player = Seat(seat);
    m.cardDropCellType = cell;
    m.dropCellID = cellId;
    m.cardDragSourceType = CardDragSourceType::Hand;
    m.card = HandCard(seat);
    return m;
  }
  // The card comes from the hitter's hand. Nothing stops both seats from being the same, and one
  // case uses that.
  PUNOnOpponentHit Hit(int hitter, int target) {
    PUNOnOpponentHit h;
    h.playerWhoHit = Seat(hitter);
    h.playerWhoGotHit = Seat(target);
    h.hitCard = HandCard(hitter);
    return h;
  }
  // Takes an actor number, not a seat, because a player who joins has no seat yet.
  PUNOnJoinGameMessage Join(int actor) {
    PUNOnJoinGameMessage j;
    j.playerID = actor;
    j.PlayerProfileCC = std::make_shared<PlayerProfileCC>("Ann", "PF1", 2, "", 500);
    j.betAmount = 100;
    return j;
  }
  // Wraps the payload as an event from the given actor, in a room whose master is actor 1. A null
  // match stands for the time before one has been dealt.
  platform::Result<void> Admit(PunEvents code, int sender, PunPayload payload,
                               const VelmoraGame* against) {
    PunEvent e{static_cast<std::uint8_t>(code), sender, std::move(payload)};
    return AdmitEvent(e, RoomFacts{kMaster}, against);
  }
};

TEST_F(EventGateTest, WhoMaySendWhatAndWhatMustFitTheMatch) {
  using E = PunEvents;
  struct Case {
    const char* name;
    E code;
    int sender;
    // A function and not a value, so each payload is built when its row is run.
    std::function<PunPayload()> payload;
    bool admitted;
  };
  // Makes a payload builder from a correct one: it builds the value, lets spoil change it, and
  // returns the result. Both functions are captured by copy, because the ones passed in are
  // temporaries that end before the row runs.
  auto bad = [](auto&& make, auto&& spoil) {
    return [make, spoil]() -> PunPayload {
      auto v = make();
      spoil(v);
      return v;
    };
  };
  // Match-wide news such as the deal or the turn comes from the master alone, and a seat's steps
  // come from its own device, or from the master for a computer seat. Not every step needs the
  // turn: seat 3 may report a turn end or a laid-down phase while seat 1 holds it, but may not
  // move, draw or hit. Where a seat may be absent, -1 is accepted, while 7 fits no seat.
  const std::vector<Case> cases = {
      {"the master sends the match", E::SEND_GAME_INSTANCE, 1, [&] { return PunPayload(match); },
       true},
      {"a forged match", E::SEND_GAME_INSTANCE, 2, [&] { return PunPayload(match); }, false},
      {"a forged new hand", E::SEND_NEW_GAME_PHASE, 4, [&] { return PunPayload(match); }, false},
      {"the master gives the turn", E::SET_TURN, 1, [] { return PunPayload(2); }, true},
      {"a forged turn", E::SET_TURN, 3, [] { return PunPayload(2); }, false},
      {"a turn to a seat that does not exist", E::SET_TURN, 1, [] { return PunPayload(7); }, false},
      {"a forged roster", E::SEND_PLAYER_PROFILES, 2, [] { return PunPayload(Roster{}); }, false},
      {"a forged rejoin answer", E::ON_MC_SENDS_LATEST_INSTANCE, 4,
       [&] { return PunPayload(match); }, false},
      {"a forged current seat", E::ON_MC_SENDS_CURRENT_PLAYER_DATA, 2, [] { return PunPayload(1); },
       false},
      {"the master names no current seat", E::ON_MC_SENDS_CURRENT_PLAYER_DATA, 1,
       [] { return PunPayload(-1); }, true},
      {"a move by the seat's own device", E::ON_VALID_DROP, 2, [&] { return PunPayload(Move(1)); },
       true},
      {"a move made for another seat", E::ON_VALID_DROP, 4, [&] { return PunPayload(Move(1)); },
       false},
      {"a move out of turn", E::ON_VALID_DROP, 4, [&] { return PunPayload(Move(3)); }, false},
      {"a move on a pile that does not exist", E::ON_VALID_DROP, 2,
       [&] { return PunPayload(Move(1, CellType::BuildPile, 5)); }, false},
      {"a move with a card of no deck", E::ON_VALID_DROP, 2,
       bad([&] { return Move(1); },
           [](PUNMoveMessage& m) {
             // The seat, the turn and the sender are all right here, so only the card can be the
             // reason for the refusal.
             m.card = std::make_shared<Card>(CardRank::One, false, 0, CardColors::Red, 500);
           }),
       false},
      {"a move whose record is another seat", E::ON_VALID_DROP, 2,
       bad([&] { return Move(1); }, [&](PUNMoveMessage& m) { m.player = Seat(3); }), false},
      {"a move without its player", E::ON_VALID_DROP, 2,
       bad([&] { return Move(1); }, [](PUNMoveMessage& m) { m.player = nullptr; }), false},
      {"a computer seat's step from the master", E::ON_MY_TURN_BEGIN, 1,
       [] { return PunPayload(2); }, true},
      {"a computer seat's step from a guest", E::ON_MY_TURN_BEGIN, 2, [] { return PunPayload(2); },
       false},
      {"a turn end from the seat's device", E::ON_MY_TURN_END, 4, [] { return PunPayload(3); },
       true},
      {"a deck draw of a seat not holding the turn", E::ON_LOCALPL_PLAYER_DECK_TAP, 4,
       [] { return PunPayload(3); }, false},
      {"a draw notice from the current seat", E::ON_CARD_ADDED_TO_HAND, 2,
       [] {
         return PunPayload(CardsAddedToHand{1, 3});
       },
       true},
      {"a draw notice from a bystander", E::ON_CARD_ADDED_TO_HAND, 4,
       [] {
         // The same record as in the row above; the sender alone makes the difference.
         return PunPayload(CardsAddedToHand{1, 3});
       },
       false},
      {"piles holding one card twice", E::SYNC_BUILD_PILES, 2,
       [&] {
         // The sender owns the seat and the seat holds the turn, so what remains to refuse is the
         // one card lying in two piles.
         PUNBuildPilesSyncMessage p;
         p.playerID = 1;
         p.BuildPileStackOne = {HandCard(1)};
         p.BuildPileStackTwo = {HandCard(1)};
         return PunPayload(p);
       },
       false},
      {"a hit by the seat holding the turn", E::ON_LOCALPLAYER_HIT_OPP, 2,
       [&] { return PunPayload(Hit(1, 0)); }, true},
      {"a hit by a seat out of turn", E::ON_LOCALPLAYER_HIT_OPP, 4,
       [&] { return PunPayload(Hit(3, 0)); }, false},
      {"a seat hitting itself", E::ON_LOCALPLAYER_HIT_OPP, 2, [&] { return PunPayload(Hit(1, 1)); },
       false},
      {"a skip without a skip card", E::ON_HIT_WITH_SKIP, 2,
       [&] {
         // The hitter holds the turn and the target is another seat, which leaves the rank of the
         // card, a Five, as the reason.
         PUNOnHitWithSkipCard s;
         s.playerWhoHit = Seat(1);
         s.playerWhoGotHit = Seat(0);
         s.hitCard = std::make_shared<Card>(CardRank::Five, false, 0, CardColors::Red, 4);
         return PunPayload(s);
       },
       false},
      {"a laid-down phase from its seat", E::ON_PLAYER_COMPLETED_PHASE, 4,
       [&] { return PunPayload(Seat(3)); }, true},
      {"a laid-down phase claimed for another seat", E::ON_PLAYER_COMPLETED_PHASE, 2,
       [&] { return PunPayload(Seat(3)); }, false},
      {"a join record of the sender", E::SEND_LOCAL_PLAYER_PROFILE_TO_MC, 2,
       [&] { return PunPayload(Join(2)); }, true},
      {"a join record made for another actor", E::SEND_LOCAL_PLAYER_PROFILE_TO_MC, 2,
       [&] { return PunPayload(Join(3)); }, false},
      {"a rejoin for the sender's seat", E::ON_PLAYER_RECONNECTED, 2, [] { return PunPayload(1); },
       true},
      {"a rejoin without a seat", E::ON_PLAYER_RECONNECTED, 2, [] { return PunPayload(-1); }, true},
      {"a rejoin claiming another seat", E::ON_PLAYER_RECONNECTED, 2, [] { return PunPayload(0); },
       false},
  };
  for (const Case& c : cases) {
    // Expected and not asserted, so one wrong row does not hide the others; the row's name is
    // printed with the failure.
    EXPECT_EQ(Admit(c.code, c.sender, c.payload(), match.get()).ok(), c.admitted) << c.name;
  }
}

TEST_F(EventGateTest, SeatStepsWaitForAMatch) {
  // The same move is admitted from the same actor once there is a match. Without one there is no
  // seat or turn to compare it with.
  EXPECT_FALSE(Admit(PunEvents::ON_VALID_DROP, 2, Move(1), nullptr).ok());
  // Starting the game and pausing name no seat, so they pass without a match, here from an actor
  // who is not the master.
  EXPECT_TRUE(Admit(PunEvents::START_GAME, 3, std::monostate{}, nullptr).ok());
  EXPECT_TRUE(Admit(PunEvents::ON_PLAYER_PAUSED, 3, true, nullptr).ok());
}

TEST_F(EventGateTest, ContentRoundTripsAndWrongContentFails) {
  using E = PunEvents;
  auto code = [](E e) { return static_cast<std::uint8_t>(e); };
  struct Case {
    const char* name;
    E event;
    // An empty optional is an event sent without content. That is not the same as encoded empty
    // text, which some rows send.
    std::optional<std::string> content;
    bool ok;
  };
  // Two records, so the check at the end can show that the second one survives too.
  Roster roster{Join(1), Join(2)};
  // Whether content is right depends on the event: empty text is a valid answer to a rejoin,
  // meaning no match, but is refused for a new hand. The unused code accepts bytes that would not
  // decode for other events. The failing rows go from the wrong kind of value through bad bytes
  // and bad JSON to a single field of the wrong type.
  const std::vector<Case> cases = {
      {"a number", E::SET_TURN, EncodeInt(3), true},
      {"a flag", E::ON_PLAYER_PAUSED, EncodeBool(true), true},
      {"a move", E::ON_VALID_DROP, EncodeRecord(Move(1)), true},
      {"the whole match", E::SEND_GAME_INSTANCE, EncodeRecord(*match), true},
      {"no match for a rejoin", E::ON_MC_SENDS_LATEST_INSTANCE, EncodeJson(""), true},
      {"the roster", E::SEND_PLAYER_PROFILES, EncodeRoster(roster), true},
      {"nothing for the start", E::START_GAME, std::nullopt, true},
      {"an unused code with anything", static_cast<E>(3), std::string("\x01\x02"), true},
      {"a number where a record belongs", E::ON_VALID_DROP, EncodeInt(3), false},
      {"a record where a number belongs", E::SET_TURN, EncodeRecord(Move(1)), false},
      {"no content for a number", E::ON_MY_TURN_END, std::nullopt, false},
      {"bytes that are no payload", E::SYNC_DECK, std::string("not gzip"), false},
      {"text that is no JSON", E::SYNC_DECK, EncodeJson("{\"_cards\":"), false},
      {"a field of the wrong type", E::ON_VALID_DROP, EncodeJson("{\"dropCellID\":\"x\"}"), false},
      {"an empty match for a new hand", E::SEND_NEW_GAME_PHASE, EncodeJson(""), false},
      {"a roster where text belongs", E::ON_PLAYER_COMPLETED_HAND, EncodeRoster(roster), false},
  };
  for (const Case& c : cases) {
    auto decoded = DecodeEvent(code(c.event), c.content, 2);
    // The error is read only when decoding failed, since a good result has none.
    EXPECT_EQ(decoded.ok(), c.ok) << c.name << (decoded.ok() ? "" : ": " + decoded.error().message);
  }

  auto move = DecodeEvent(code(E::ON_VALID_DROP), EncodeRecord(Move(1)), 2);
  ASSERT_TRUE(move.ok());
  // As gives null when the payload holds another type, so the type is asserted before the pointer
  // is used.
  ASSERT_NE(move->As<PUNMoveMessage>(), nullptr);
  // Decoding builds a new card, so the two are compared by id and not by pointer.
  EXPECT_EQ(move->As<PUNMoveMessage>()->card->uniqueID(), HandCard(1)->uniqueID());
  // The sender is not part of the content; it is the third argument of DecodeEvent, carried over.
  EXPECT_EQ(move->sender, 2);

  auto whole = DecodeEvent(code(E::SEND_GAME_INSTANCE), EncodeRecord(*match), 1);
  ASSERT_TRUE(whole.ok());
  // The decoded match is a separate object, so both are written out as JSON again and the texts
  // compared, which covers every field the serialiser writes.
  EXPECT_EQ(JSONHelper::SerializeJSON(**whole->As<GamePtr>()), JSONHelper::SerializeJSON(*match));

  auto back = DecodeEvent(code(E::SEND_PLAYER_PROFILES), EncodeRoster(roster), 1);
  ASSERT_TRUE(back.ok());
  // Asserted before the second entry is read below.
  ASSERT_EQ(back->As<Roster>()->size(), 2u);
  EXPECT_EQ(back->As<Roster>()->at(1).PlayerProfileCC->playerName(), "Ann");
}

}  // namespace
}  // namespace Velmora::Testing
