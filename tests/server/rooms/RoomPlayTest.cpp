// Four game clients in rooms of a loopback server: events, cache, seats, master, rejoin.

#include "RoomFixture.h"

using namespace roomtest;
using proto::Receivers;

namespace {

class RoomPlayTest : public RoomFixture {
 protected:
  // Four players in room "table": actors 1 to 4, in that order.
  std::vector<std::unique_ptr<Player>> Table(std::int32_t playerTtlMs = 10000) {
    std::vector<std::unique_ptr<Player>> players;
    players.push_back(Create("p1", "table", Options(4, playerTtlMs)));
    // Join returns once the player is in, so the next one connects later and the actor numbers
    // follow this order: players[i] is actor i + 1.
    for (const char* user : {"p2", "p3", "p4"}) players.push_back(Join(user, "table"));
    // Only the first player is known to have seen everyone; the others may still be catching up.
    EXPECT_TRUE(WaitFor([&] { return players[0]->Logged("entered 4"); }));
    return players;
  }
  // The expectation covers the client taking the event, not its delivery, which each test waits
  // for itself.
  void Raise(Player& p, std::uint8_t code, const std::string& text, Receivers to,
             std::vector<std::int32_t> targets = {},
             proto::EventCaching caching = proto::EventCaching::DoNotCache) {
    EXPECT_TRUE(p.client.RaiseEvent(code, text, {to, std::move(targets), caching}));
  }
};

TEST_F(RoomPlayTest, EventsReachEachReceiverGroupWithTheSendersEchoInOrder) {
  auto t = Table();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i]->actor(), i + 1);
  Raise(*t[0], 1, "a", Receivers::All);
  Raise(*t[0], 2, "b", Receivers::Others);
  Raise(*t[1], 3, "c", Receivers::MasterClient);
  // Actor 4 is named twice but gets one copy, 9 has no seat and is passed over, and the sender,
  // actor 3, isn't named and gets none.
  Raise(*t[2], 4, "d", Receivers::Targets, {2, 4, 4, 9});
  Raise(*t[0], 5, "e", Receivers::All);
  EXPECT_TRUE(t[2]->client.RaiseEvent(6, std::nullopt,
                                      {Receivers::All, {}, proto::EventCaching::DoNotCache}));
  // What each actor receives; senders raced each other, so only each sender's order is fixed.
  const std::vector<std::vector<std::string>> expected = {
      {"1:a@1", "3:c@2", "5:e@1", "6:-@3"},
      {"1:a@1", "2:b@1", "4:d@3", "5:e@1", "6:-@3"},
      {"1:a@1", "2:b@1", "5:e@1", "6:-@3"},
      {"1:a@1", "2:b@1", "4:d@3", "5:e@1", "6:-@3"},
  };
  // The "@" is part of the tail, so sender 1 would not match an event that ends in "@11".
  auto fromSender = [](const std::vector<std::string>& events, int sender) {
    std::vector<std::string> out;
    const std::string tail = "@" + std::to_string(sender);
    for (const auto& e : events)
      if (e.ends_with(tail)) out.push_back(e);
    return out;
  };
  // Waits for at least the expected number; a surplus is caught after the pause below.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(WaitFor([&] { return t[i]->events.size() >= expected[i].size(); })) << i;
  }
  // Time for a second copy or a wrongly addressed event to arrive before the sizes are compared.
  Pump(0.05);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t[i]->events.size(), expected[i].size()) << "player " << i + 1;
    for (int sender : {1, 2, 3}) {
      EXPECT_EQ(fromSender(t[i]->events, sender), fromSender(expected[i], sender))
          << "player " << i + 1;
    }
  }
  // One room order: any two events two players both got arrived in the same order.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      // Each list keeps the events the other player also got, in its own order of arrival. Actors
      // 1 and 2 share "1:a@1", "5:e@1" and "6:-@3": where the last one falls is open, but it must
      // be the same place for both. This works because no two events here have the same text.
      std::vector<std::string> mine, theirs;
      for (const auto& e : t[i]->events)
        if (std::count(t[j]->events.begin(), t[j]->events.end(), e)) mine.push_back(e);
      for (const auto& e : t[j]->events)
        if (std::count(t[i]->events.begin(), t[i]->events.end(), e)) theirs.push_back(e);
      EXPECT_EQ(mine, theirs) << "players " << i + 1 << " and " << j + 1;
    }
  }
}

TEST_F(RoomPlayTest, RemoteCallAndPropertiesReachTheRoomStampedWithTheSender) {
  auto a = Create("a", "r", Options(2));
  auto b = Join("b", "r");
  EXPECT_TRUE(b->client.CallRemote("ChatMessage", {"hello", "backend-b"}));
  EXPECT_TRUE(WaitFor([&] { return a->Logged("call ChatMessage hello backend-b @2"); }));
  EXPECT_FALSE(b->Logged("call ChatMessage hello backend-b @2"));  // others only

  // Two separate updates; the callback reports just the keys that changed, so the second is logged
  // as "props 2 pWentToBG=0" without ppCc.
  EXPECT_TRUE(b->client.SetPlayerProperties({{"ppCc", "card"}}));
  EXPECT_TRUE(b->client.SetPlayerProperties({{"pWentToBG", "0"}}));
  // The whole table travels: the second update still carries the first key.
  EXPECT_TRUE(WaitFor([&] { return a->Logged("props 2 pWentToBG=0"); }));
  // Read after the second update has arrived, so both keys must be there.
  EXPECT_EQ(a->client.CurrentRoom()->Find(2)->customProperties,
            (proto::Properties{{"ppCc", "card"}, {"pWentToBG", "0"}}));
  EXPECT_EQ(a->client.CurrentRoom()->Find(2)->nickName, "nick-b");
}

TEST_F(RoomPlayTest, CacheReachesALateJoinerBeforeAnythingLive) {
  auto a = Create("a", "r", Options(3));
  auto b = Join("b", "r");
  // Receivers and caching are separate: it goes to the others present now, and is also kept for
  // those who join later.
  Raise(*a, 0, "start", Receivers::Others, {}, proto::EventCaching::AddToRoomCache);
  ASSERT_TRUE(WaitFor([&] { return b->events.size() == 1; }));  // so the room's order is known
  // Not cached, so it must be missing from what the late joiner gets.
  Raise(*b, 9, "live-before", Receivers::Others);
  Raise(*b, 1, "b-cached", Receivers::Others, {}, proto::EventCaching::AddToRoomCache);
  // Both of b's events have passed through the room by now, so neither can reach c as a live one.
  ASSERT_TRUE(WaitFor([&] { return a->events.size() == 2; }));
  // Connect and a bare JoinRoom instead of Join, so the test doesn't first wait for c to be in the
  // room.
  auto c = Connect("c");
  c->client.JoinRoom("r");
  // Anything raised right after the join is behind the cache.
  ASSERT_TRUE(WaitFor([&] { return a->Logged("entered 3"); }));
  Raise(*a, 7, "live-after", Receivers::Others);
  ASSERT_TRUE(WaitFor([&] { return c->events.size() == 3; }));
  // Replayed events keep their first sender's number, and come in the order they were cached.
  EXPECT_EQ(c->events, (std::vector<std::string>{"0:start@1", "1:b-cached@2", "7:live-after@1"}));
}

TEST_F(RoomPlayTest, KilledClientGoesInactiveThenIsRemovedAfterItsTimeToLive) {
  // Seats are held for 300 ms: long enough to see the inactive state, short enough to wait for its
  // end.
  auto a = Create("a", "r", Options(4, 300));
  auto b = Join("b", "r");
  auto c = Join("c", "r");
  ASSERT_TRUE(WaitFor([&] { return a->Logged("entered 3"); }));
  b.reset();  // gone without leaving
  ASSERT_TRUE(WaitFor([&] { return a->Logged("left 2 inactive"); }));
  // The inactive player still holds the seat, so it can be found and counts among the three.
  ASSERT_NE(a->client.CurrentRoom()->Find(2), nullptr);
  EXPECT_TRUE(a->client.CurrentRoom()->Find(2)->isInactive);
  EXPECT_EQ(a->client.CurrentRoom()->playerCount(), 3);
  EXPECT_FALSE(a->Logged("left 2"));
  // The second line comes when the held seat expires, and both remaining clients must be told.
  ASSERT_TRUE(WaitFor([&] { return a->Logged("left 2") && c->Logged("left 2"); }, 3));
  EXPECT_EQ(a->client.CurrentRoom()->Find(2), nullptr);
  // The full log of c shows that each stage is reported once, and that players already in the room
  // aren't announced as "entered".
  EXPECT_EQ(c->log,
            (std::vector<std::string>{"connected", "joined 3", "left 2 inactive", "left 2"}));
  // The freed number is the lowest free one again.
  auto d = Join("d", "r");
  EXPECT_EQ(d->actor(), 2);
}

TEST_F(RoomPlayTest, MasterHandOverGoesToTheLowestActivePlayerOnEveryClient) {
  auto t = Table();
  EXPECT_TRUE(t[0]->client.IsMasterClient());
  // Destroys the client and leaves a null pointer at this index, which the loops and checks below
  // must skip.
  t[1].reset();  // actor 2 goes inactive
  ASSERT_TRUE(WaitFor([&] { return t[0]->Logged("left 2 inactive"); }));
  // The master goes while actor 2 is lowest but inactive, so the role passes over 2 to actor 3.
  EXPECT_TRUE(t[0]->client.LeaveRoom(false));
  // Indexes, not actor numbers: these are actors 3 and 4.
  for (int i : {2, 3}) {
    EXPECT_TRUE(WaitFor([&] { return t[i]->Logged("master 3"); })) << i;
    EXPECT_EQ(t[i]->client.CurrentRoom()->masterClientId, 3);
  }
  EXPECT_TRUE(t[2]->client.IsMasterClient());
  // "connected" was already logged when the player first came, so it has to be the last line to
  // show the return from the room.
  EXPECT_TRUE(
      WaitFor([&] { return t[0]->Logged("connected") && t[0]->log.back() == "connected"; }));
  // Only the master may hand the role on, and only to an active player.
  EXPECT_FALSE(t[3]->client.SetMasterClient(4));
  // Actor 2's seat is still held, as its ten seconds aren't over, but an inactive player can't be
  // master.
  EXPECT_FALSE(t[2]->client.SetMasterClient(2));
  EXPECT_TRUE(t[2]->client.SetMasterClient(4));
  EXPECT_TRUE(WaitFor([&] { return t[2]->Logged("master 4") && t[3]->Logged("master 4"); }));
  EXPECT_TRUE(t[3]->client.IsMasterClient());
}

TEST_F(RoomPlayTest, RejoinWithinTheTimeToLiveKeepsTheSeatAndAfterItFails) {
  // The rejoin below has to arrive within these 400 ms.
  auto a = Create("a", "r", Options(4, 400));
  auto b = Join("b", "r");
  b->client.SetPlayerProperties({{"ppCc", "b-card"}});
  Raise(*a, 0, "start", Receivers::Others, {}, proto::EventCaching::AddToRoomCache);
  // The event must have reached b once before the link goes, so that its second arrival can be
  // told from the first.
  ASSERT_TRUE(WaitFor([&] { return b->events.size() == 1; }));

  // A link lost and found again: same actor, same properties, the cache once more.
  b->client.Disconnect();
  // Makes sure that the server has marked the seat inactive, so what follows is a real return to a
  // held seat.
  ASSERT_TRUE(WaitFor([&] { return a->Logged("left 2 inactive"); }));
  EXPECT_EQ(b->log.back(), "disconnected 13");
  // From here on the list holds what comes after the rejoin, which should be the cached event
  // alone.
  b->events.clear();
  ASSERT_TRUE(b->client.ReconnectAndRejoin());
  ASSERT_TRUE(WaitFor([&] { return b->client.InRoom(); }));
  EXPECT_EQ(b->actor(), 2);
  EXPECT_EQ(b->client.LocalPlayer()->customProperties.at("ppCc"), "b-card");
  EXPECT_TRUE(WaitFor([&] { return b->events == std::vector<std::string>{"0:start@1"}; }));
  EXPECT_TRUE(WaitFor([&] {
    // Counted, because the line from the first join would satisfy Logged at once.
    return std::count(a->log.begin(), a->log.end(), "entered 2") == 2;
  }));  // joined, then back
  EXPECT_FALSE(a->client.CurrentRoom()->Find(2)->isInactive);

  // A new device of the same player rejoins too; past the time-to-live it can't.
  b.reset();
  // The plain line hasn't appeared before, since the first absence ended in a rejoin; it marks the
  // seat as removed.
  ASSERT_TRUE(WaitFor([&] { return a->Logged("left 2"); }, 3));
  auto again = Connect("b");
  again->client.RejoinRoom("r");
  // The same code as for a player who never had a seat in the room.
  EXPECT_TRUE(WaitFor([&] { return again->Logged("join failed 32748"); }));
  EXPECT_FALSE(again->client.InRoom());
}

TEST_F(RoomPlayTest, ANewerConnectionOfThePlayerTakesItsActiveSeat) {
  auto a = Create("a", "r", Options(4));
  auto b = Join("b", "r");
  // Connecting doesn't disturb the first connection; the rejoin below is what takes the seat.
  auto b2 = Connect("b");
  b2->client.RejoinRoom("r");
  ASSERT_TRUE(WaitFor([&] { return b2->client.InRoom(); }));
  // The seat moves with its number, so the player doesn't become actor 3.
  EXPECT_EQ(b2->actor(), 2);
  // The older connection is told with a cause of its own, unlike the 13 that follows a client's
  // own Disconnect.
  EXPECT_TRUE(WaitFor([&] { return b->Logged("disconnected 9"); }));
  Raise(*a, 3, "x", Receivers::Others);
  EXPECT_TRUE(WaitFor([&] { return b2->events == std::vector<std::string>{"3:x@1"}; }));
  // For the rest of the room the seat was never vacant.
  EXPECT_FALSE(a->Logged("left 2 inactive"));
}

TEST_F(RoomPlayTest, HeartbeatsKeepTheAckTimeMovingAndTellTheServersClock) {
  auto a = Connect("a");
  const auto first = a->client.LastAckTime();
  EXPECT_GT(first, 0);
  // The fixture beats every 200 ms, so one further acknowledgement moves the time by more than
  // 150.
  EXPECT_TRUE(WaitFor([&] { return a->client.LastAckTime() > first + 150; }, 2));
  // On loopback a round trip can round to 0 ms, so about six more beats of acknowledged time are
  // accepted instead.
  EXPECT_TRUE(WaitFor(
      [&] { return a->client.RoundTripTime() > 0 || a->client.LastAckTime() > first + 1200; }, 2));
  // The server runs in this process, so its clock can be read directly; the client's estimate may
  // be off by 250 ms.
  EXPECT_NEAR(static_cast<double>(a->client.ServerTimestampMs()),
              static_cast<double>(rooms->NowMs()), 250.0);
}

TEST_F(RoomPlayTest, RandomJoinFillsMatchingRoomsOldestFirstAndKeepsVersionsApart) {
  proto::RoomOptions options = Options(2);
  options.customProperties = {{"GameMode", "OnlineRandom"}, {"secret", "x"}};
  // Names the properties a random join can match on. "secret" is left out, so asking for it finds
  // nothing although both rooms have it.
  options.lobbyProperties = {"GameMode"};
  auto a = Create("a", "first", options);
  auto b = Create("b", "second", options);
  auto c = Connect("c");
  c->client.JoinRandomRoom({{"GameMode", "OnlineRandom"}}, 2);
  ASSERT_TRUE(WaitFor([&] { return c->client.InRoom(); }));
  // Both rooms match and have a free seat; the older one is taken, and is now full.
  EXPECT_EQ(c->client.CurrentRoom()->name, "first");

  // Built by hand because Connect presents version "1".
  auto other = std::make_unique<Player>("v2");
  other->client.Connect(Url(), tickets->Issue("v2"), "2");
  ASSERT_TRUE(WaitFor([&] { return other->Logged("connected"); }));
  // "second" matches and still has a seat, so the refusal can come only from the version.
  other->client.JoinRandomRoom({{"GameMode", "OnlineRandom"}}, 2);
  EXPECT_TRUE(WaitFor([&] { return other->Logged("random failed 32760"); }));

  struct Case {
    proto::Properties expected;
    std::uint8_t maxPlayers;
    bool found;
  };
  // The 4 fails because both rooms were made for 2, while no properties and a 0 ask for nothing in
  // particular. That last case has to stay last: it takes the free seat in "second", the one room
  // not yet full.
  for (const Case& k :
       std::initializer_list<Case>{{{{"GameMode", "OnlinePrivate"}}, 2, false},
                                   {{{"secret", "x"}}, 2, false},  // not listed for the lobby
                                   {{{"GameMode", "OnlineRandom"}}, 4, false},
                                   {{}, 0, true}}) {
    auto d = Connect("d");
    d->client.JoinRandomRoom(k.expected, k.maxPlayers);
    // Either outcome ends the wait, so a wrong one shows in the check below and not as a timeout.
    EXPECT_TRUE(WaitFor([&] { return d->client.InRoom() || d->Logged("random failed 32760"); }));
    EXPECT_EQ(d->client.InRoom(), k.found);
    if (k.found) {
      EXPECT_EQ(d->client.CurrentRoom()->name, "second");
    }
  }
}

}  // namespace
