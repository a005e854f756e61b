// Return codes, and peers that break the rules while the others keep playing.

#include "RoomFixture.h"
#include "server/net/LoopbackClient.h"

using namespace roomtest;

namespace {

class RoomLimitsTest : public RoomFixture {
 protected:
  void Configure(server::rooms::RoomConfig& config) override {
    // The return code test fills these three with "full", "closed" and "third", so its next create
    // meets a full node.
    config.maxRooms = 3;
    config.joinAttemptBurst = 5;
    // One attempt comes back in ten seconds, so a loop that ends sooner gets the burst and nothing
    // more.
    config.joinAttemptsPerSecond = 0.1;
    config.joinAttemptBurstPerAddress = 12;
    config.joinAttemptsPerAddressPerSecond = 0.1;
  }
  // Joins by name on a new connection of the player; how many were refused as too many.
  int RefusedJoins(const std::string& user, int attempts) {
    // A new connection for each call, dropped on return, so whatever is still used up on the next
    // call is not tied to the connection.
    auto p = Connect(user);
    int refused = 0;
    for (int i = 0; i < attempts; ++i) {
      // Cleared so that the next line can only be the answer to this attempt.
      p->log.clear();
      p->client.JoinRoom("code-" + user + std::to_string(i));
      EXPECT_TRUE(WaitFor([&] { return !p->log.empty(); }));
      // The rooms don't exist, so attempts within the allowance fail as well, but with another
      // code, and aren't counted.
      if (!p->log.empty() && p->log.back() == "join failed 32700") ++refused;
    }
    return refused;
  }
  // Two players who keep exchanging an event: each misdeed below must leave them be.
  void ExpectTableStillPlays(Player& a, Player& b) {
    // A new mark each time, so an event left from an earlier round can't pass for this one. The
    // first call waits for "1:still-1@1", which also means that player a must be actor 1.
    const std::string mark = "still-" + std::to_string(++_round);
    EXPECT_TRUE(a.client.RaiseEvent(1, mark));
    EXPECT_TRUE(WaitFor([&] { return !b.events.empty() && b.events.back() == "1:" + mark + "@1"; }))
        << mark;
    EXPECT_TRUE(a.client.InRoom() && b.client.InRoom());
  }
  // Speaks the protocol by hand, to send what RoomClient would not. The version and the ticket are
  // both needed for the upgrade; without either the constructor throws.
  testnet::WsClient RawClient(const std::string& user) {
    return testnet::WsClient(listener->port(), "/rooms?version=1",
                             {{"Authorization", "Bearer " + tickets->Issue(user)}});
  }
  int _round = 0;
};

TEST_F(RoomLimitsTest, EachFailedRequestAnswersItsCode) {
  auto owner = Create("owner", "full", Options(2));
  auto second = Join("second", "full");
  auto closer = Create("closer", "closed", Options(4));
  // The request itself is the condition: it is repeated on each pass until the client accepts it.
  ASSERT_TRUE(WaitFor([&] { return closer->client.SetRoomOpen(false); }));
  auto third = Create("third", "third", Options(4));  // the node's last room
  // Lets the closing reach the server before anyone tries to join.
  Pump(0.1);

  struct Case {
    const char* what;
    std::function<bool(proto::RoomClient&)> request;
    std::string expected;
  };
  // Four of these join or rejoin by name, which stays within the burst of five even if each
  // counts.
  const std::vector<Case> cases = {
      {"name exists", [](auto& c) { return c.CreateRoom("full", Options()); },
       "create failed 32766"},
      {"node full", [](auto& c) { return c.CreateRoom("fourth", Options()); },
       "create failed 32762"},
      {"room full", [](auto& c) { return c.JoinRoom("full"); }, "join failed 32765"},
      {"room closed", [](auto& c) { return c.JoinRoom("closed"); }, "join failed 32764"},
      {"no such room", [](auto& c) { return c.JoinRoom("nope"); }, "join failed 32758"},
      {"no seat to rejoin", [](auto& c) { return c.RejoinRoom("third"); }, "join failed 32748"},
      {"no random match",
       [](auto& c) {
         return c.JoinRandomRoom({{"GameMode", "x"}}, 4);
       },
       "random failed 32760"},
  };
  // One client for all the cases, so each refusal must also leave its connection fit for the next
  // request.
  auto asker = Connect("asker");
  for (const Case& c : cases) {
    asker->log.clear();
    ASSERT_TRUE(c.request(asker->client)) << c.what;
    EXPECT_TRUE(WaitFor([&] { return !asker->log.empty(); })) << c.what;
    // The whole log is compared: exactly one callback, with no "joined" or "disconnected" beside
    // it.
    EXPECT_EQ(asker->log, std::vector<std::string>{c.expected}) << c.what;
    EXPECT_FALSE(asker->client.InRoom());
  }
  // Non-masters can't close a room; the refusal happens before anything is sent.
  EXPECT_FALSE(second->client.SetRoomOpen(false));
}

TEST_F(RoomLimitsTest, JoinAttemptsByNameAreRateLimitedPerConnection) {
  auto sweeper = Connect("sweeper");
  int refused = 0;
  for (int i = 0; i < 8; ++i) {
    sweeper->log.clear();
    sweeper->client.JoinRoom("code" + std::to_string(i));
    // Must stop the test on failure, because back() on an empty log is undefined.
    ASSERT_TRUE(WaitFor([&] { return !sweeper->log.empty(); }));
    if (sweeper->log.back() == "join failed 32700") ++refused;
  }
  EXPECT_EQ(refused, 3);  // the burst of five answered, then refused
}

TEST_F(RoomLimitsTest, JoinAttemptsCountPerPlayerAndAddressAcrossConnections) {
  // Uses up the player's five attempts, and five of the address's twelve.
  EXPECT_EQ(RefusedJoins("sweeper", 5), 0);
  EXPECT_EQ(RefusedJoins("sweeper", 2), 2) << "a new connection of the same player";
  // Other players from the same address share its allowance of twelve.
  EXPECT_EQ(RefusedJoins("helper-1", 5), 0);
  // The address has granted 5 to the sweeper and 5 to helper-1, so 2 of 12 are left: two attempts
  // are answered and three refused. This holds only if the sweeper's two refused attempts cost the
  // address nothing; otherwise all five would be refused.
  EXPECT_EQ(RefusedJoins("helper-2", 5), 3);
}

TEST_F(RoomLimitsTest, RuleBreakersAreClosedWhileTheTableKeepsPlaying) {
  auto a = Create("a", "r", Options(4));
  auto b = Join("b", "r");
  ExpectTableStillPlays(*a, *b);

  // No ticket, a forged ticket, no version: refused at the upgrade.
  EXPECT_THROW(testnet::WsClient(listener->port(), "/rooms?version=1"),
               boost::system::system_error);
  EXPECT_THROW(
      testnet::WsClient(listener->port(), "/rooms?version=1", {{"Authorization", "Bearer forged"}}),
      boost::system::system_error);
  EXPECT_THROW(testnet::WsClient(listener->port(), "/rooms",
                                 {{"Authorization", "Bearer " + tickets->Issue("v")}}),
               boost::system::system_error);
  // Built by hand, since Connect would expect "connected" and issue a valid ticket.
  auto refused = std::make_unique<Player>("x");
  refused->client.Connect(Url(), "forged", "1");
  EXPECT_TRUE(WaitFor([&] { return refused->Logged("disconnected 2"); }));
  ExpectTableStillPlays(*a, *b);

  struct Misdeed {
    const char* what;
    std::function<void(testnet::WsClient&)> act;
    int closeCode;
  };
  // Frames with a zero byte in them pass their length, because the literal would otherwise end at
  // that byte. The last number is the close code expected.
  const std::vector<Misdeed> misdeeds = {
      {"garbage frame", [](auto& ws) { ws.Send(std::string("\xff\x00garbage", 9)); }, 1002},
      {"truncated message", [](auto& ws) { ws.Send(std::string("\x05\x01\x00", 3)); }, 1002},
      {"oversized message", [](auto& ws) { ws.Send(std::string(5000, '\x09')); }, 1009},
      {"flood",
       [](auto& ws) {
         const std::string ping = proto::Encode(proto::Ping{1});
         for (int i = 0; i < 300; ++i) ws.Send(ping);
       },
       1008},
  };
  for (const Misdeed& m : misdeeds) {
    // The server closes the connection after each misdeed, so the next one needs its own.
    auto ws = RawClient("rogue");
    ASSERT_TRUE(ws.Receive());  // the welcome
    m.act(ws);
    // Reads off what was still on its way, such as answers to the first pings of the flood, before
    // the close reason is looked at.
    while (ws.Receive(3)) {
    }
    EXPECT_EQ(ws.reason().code, m.closeCode) << m.what;
    ExpectTableStillPlays(*a, *b);
  }
}

TEST_F(RoomLimitsTest, APeerCannotActForAnotherSeat) {
  auto a = Create("a", "r", Options(4));
  auto b = Join("b", "r");
  // A raw peer in the room: whatever it sends is stamped with its own actor number.
  auto ws = RawClient("raw");
  // The welcome comes first and has to be taken off before the answer to the join.
  ASSERT_TRUE(ws.Receive());
  ws.Send(proto::Encode(proto::JoinRoom{1, "r", "raw"}));
  auto joined = ws.Receive();
  ASSERT_TRUE(joined);
  auto message = proto::DecodeServerMessage(*joined);
  // Guards the std::get below, which throws if the message is of another kind.
  ASSERT_TRUE(message && std::holds_alternative<proto::Joined>(*message));
  // The seats of a and b are 1 and 2, so the raw peer gets 3, the number its event must carry.
  EXPECT_EQ(std::get<proto::Joined>(*message).room.localActor, 3);
  ws.Send(
      proto::Encode(proto::RaiseEvent{8, std::string("move"), proto::Receivers::Others, {}, {}}));
  EXPECT_TRUE(WaitFor([&] { return a->events == std::vector<std::string>{"8:move@3"}; }));
  // Only the master may pick the master or close the room.
  ws.Send(proto::Encode(proto::SetMaster{2, 3}));
  ws.Send(proto::Encode(proto::SetRoomFlags{3, false, false}));
  // Nothing should change, so there is no condition to wait for, just time for a wrong change to
  // show.
  Pump(0.2);
  EXPECT_EQ(a->client.CurrentRoom()->masterClientId, 1);
  EXPECT_TRUE(a->client.CurrentRoom()->options.isOpen);
}

}  // namespace
