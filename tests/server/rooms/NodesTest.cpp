// Room nodes over one database: a room is found from any node, and a client that asks the
// wrong node is sent on to the right one.

#include <atomic>
#include <thread>

#include "RoomFixture.h"
#include "server/rooms/SqlDirectory.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "server/store/TestStores.h"

using namespace roomtest;
using server::rooms::SqlDirectory;
using server::testing::StoreKind;
using server::testing::TestStore;

namespace {

const SqlDirectory::Timing kTiming{600, 1200};

class NodesTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  struct Node {
    server::net::Router router;
    std::shared_ptr<SqlDirectory> directory;
    std::unique_ptr<server::rooms::RoomService> rooms;
    std::unique_ptr<server::net::Listener> listener;
    std::string Url() const {
      return "ws://127.0.0.1:" + std::to_string(listener->port()) + "/rooms";
    }
  };

  void SetUp() override {
    ts = std::make_unique<TestStore>(GetParam());
    if (!ts->Available()) return;
    tickets = std::make_shared<server::net::DevTickets>();
    for (int i = 0; i < 3; ++i) nodes.push_back(StartNode());
  }
  void TearDown() override {
    for (auto& n : nodes) StopNode(n);
    nodes.clear();
    ts.reset();
  }

  std::unique_ptr<server::store::SqlPool> Pool() {
    if (GetParam() == StoreKind::Sqlite)
      return server::store::OpenSqlitePool(ts->Address().substr(7));
    return server::store::OpenPostgresPool({ts->Address().substr(9), ts->Schema(), 2});
  }

  std::unique_ptr<Node> StartNode() {
    auto node = std::make_unique<Node>();
    Node* n = node.get();
    node->directory = std::make_shared<SqlDirectory>(
        Pool(), [n] { return n->Url(); }, kTiming, Clock());
    server::rooms::RoomConfig config;
    config.heartbeatSeconds = 0.2;
    node->rooms = std::make_unique<server::rooms::RoomService>(config, tickets, node->directory);
    node->rooms->Register(node->router);
    node->router.Every(0.05, [d = node->directory] { d->Flush(); });
    node->router.Every(0.1, [d = node->directory] { d->Beat(); });
    server::net::ListenerConfig listen;
    listen.threads = 2;
    node->listener = std::make_unique<server::net::Listener>(listen, node->router);
    node->listener->Start();
    if (nodes.empty()) tickets->Register(node->router);
    return node;
  }
  static void StopNode(std::unique_ptr<Node>& node) {
    if (!node) return;
    node->listener->Stop();
    node->rooms.reset();
    node->directory.reset();  // withdraws the node
    node.reset();
  }

  bool WaitFor(const std::function<bool()>& done, double seconds = 5) {
    return RunUntil(rt, done, seconds);
  }

  std::unique_ptr<Player> Connect(const std::string& user, int node) {
    auto p = std::make_unique<Player>(user);
    p->client.SetNickName("nick-" + user);
    EXPECT_TRUE(p->client.Connect(nodes[node]->Url(), tickets->Issue(user), "1"));
    EXPECT_TRUE(WaitFor([&] { return p->Logged("connected"); })) << user;
    return p;
  }
  // The directory's wall clock moves only when a test moves it: a node lives or dies by what
  // the test did, never by how late a busy machine ran its beats.
  SqlDirectory::WallClock Clock() {
    return [this] { return wallMs.load(); };
  }

  // Once the room's latest seats and flags are in the directory.
  void Settle() {
    for (int i = 0; i < 3; ++i)
      for (auto& n : nodes)
        if (n) n->directory->Flush();
  }
  // A join is told to the directory after the joiner hears of it: wait for the seat count.
  bool Settled(const Player& p, std::int64_t seats) {
    const std::string name = p.client.CurrentRoom()->name;
    auto pool = Pool();
    return WaitFor([&] {
      Settle();
      auto rows =
          pool->Acquire()->Query("SELECT seats FROM room_directory WHERE name = $1", {name});
      return !rows.empty() && rows[0].Int(0) == seats;
    });
  }

  static proto::RoomOptions Options(std::uint8_t maxPlayers) {
    proto::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = 10000;
    o.customProperties = {{"GameMode", "OnlineRandom"}};
    o.lobbyProperties = {"GameMode"};
    return o;
  }

  std::unique_ptr<TestStore> ts;
  std::atomic<std::int64_t> wallMs{SqlDirectory::SystemMs()};
  platform::ScopedRuntime rt;
  std::shared_ptr<server::net::DevTickets> tickets;
  std::vector<std::unique_ptr<Node>> nodes;
};

TEST_P(NodesTest, PlayersOnDifferentNodesMeetInOnePrivateRoom) {
  VELMORA_REQUIRE_STORE(*ts);
  auto ann = Connect("ann", 0);
  ASSERT_TRUE(ann->client.CreateRoom("AB12", Options(4)));
  ASSERT_TRUE(WaitFor([&] { return ann->client.InRoom(); }));

  auto bob = Connect("bob", 1);
  ASSERT_TRUE(bob->client.JoinRoom("AB12"));
  ASSERT_TRUE(WaitFor([&] { return bob->client.InRoom(); }));
  EXPECT_EQ(bob->log, (std::vector<std::string>{"connected", "joined 2"}))
      << "the move to the other node is the client's own business";
  EXPECT_TRUE(WaitFor([&] { return ann->Logged("entered 2"); }));
  EXPECT_TRUE(bob->client.RaiseEvent(5, std::string("hello")));
  EXPECT_TRUE(WaitFor([&] { return ann->events == std::vector<std::string>{"5:hello@2"}; }));

  // A rejoin through the other node finds the seat too.
  bob.reset();
  ASSERT_TRUE(WaitFor([&] { return ann->Logged("left 2 inactive"); }));
  auto back = Connect("bob", 1);
  ASSERT_TRUE(back->client.RejoinRoom("AB12"));
  ASSERT_TRUE(WaitFor([&] { return back->client.InRoom(); }));
  EXPECT_EQ(back->actor(), 2);

  // Names are the deployment's: the other node can't make the same room.
  auto cy = Connect("cy", 2);
  ASSERT_TRUE(cy->client.CreateRoom("AB12", Options(4)));
  EXPECT_TRUE(WaitFor([&] { return cy->Logged("create failed 32766"); }));
  ASSERT_TRUE(cy->client.JoinRoom("ZZ99"));
  EXPECT_TRUE(WaitFor([&] { return cy->Logged("join failed 32758"); }));
}

TEST_P(NodesTest, RandomJoinsFillTheOldestRoomOfAnyNode) {
  VELMORA_REQUIRE_STORE(*ts);
  auto older = Connect("older", 1);
  ASSERT_TRUE(older->client.CreateRoom("", Options(3)));
  ASSERT_TRUE(WaitFor([&] { return older->client.InRoom(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto newer = Connect("newer", 0);
  ASSERT_TRUE(newer->client.CreateRoom("", Options(3)));
  ASSERT_TRUE(WaitFor([&] { return newer->client.InRoom(); }));
  ASSERT_TRUE(Settled(*older, 1) && Settled(*newer, 1));

  // Two joiners on node 2 go to node 1's older room and fill it; the next gets node 0's.
  std::vector<std::unique_ptr<Player>> joiners;
  const std::vector<std::pair<const char*, std::int64_t>> seatsAfter{
      {"j1", 2}, {"j2", 3}, {"j3", 2}};
  for (const auto& [user, seats] : seatsAfter) {
    joiners.push_back(Connect(user, 2));
    ASSERT_TRUE(joiners.back()->client.JoinRandomRoom({{"GameMode", "OnlineRandom"}}, 3));
    ASSERT_TRUE(WaitFor([&] { return joiners.back()->client.InRoom(); })) << user;
    ASSERT_TRUE(Settled(*joiners.back(), seats)) << user;
  }
  const auto roomOf = [](const Player& p) { return p.client.CurrentRoom()->name; };
  EXPECT_EQ(roomOf(*joiners[0]), roomOf(*older));
  EXPECT_EQ(roomOf(*joiners[1]), roomOf(*older));
  EXPECT_EQ(roomOf(*joiners[2]), roomOf(*newer));

  auto picky = Connect("picky", 1);
  ASSERT_TRUE(picky->client.JoinRandomRoom({{"GameMode", "Other"}}, 3));
  EXPECT_TRUE(WaitFor([&] { return picky->Logged("random failed 32760"); }));
}

// A node that stops takes its rooms out at once; one that dies (no more beats) holds nothing
// once it counts as dead, and its rooms are forgotten a while later.
TEST_P(NodesTest, AStoppedNodesRoomsGoAndADeadOnesExpire) {
  VELMORA_REQUIRE_STORE(*ts);
  auto host = Connect("host", 1);
  ASSERT_TRUE(host->client.CreateRoom("LEFT", Options(4)));
  ASSERT_TRUE(WaitFor([&] { return host->client.InRoom(); }));
  EXPECT_TRUE(nodes[0]->directory->Find("1", "LEFT"));
  StopNode(nodes[1]);
  EXPECT_FALSE(nodes[0]->directory->Find("1", "LEFT"));

  auto ghost = std::make_shared<SqlDirectory>(
      Pool(), [] { return std::string("ws://127.0.0.1:9/rooms"); }, kTiming, Clock());
  ASSERT_TRUE(ghost->Claim({"1", "GHOST", SqlDirectory::SystemMs(), 4, 1, true, true, {}}));
  auto found = nodes[0]->directory->Find("1", "GHOST");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->url, "ws://127.0.0.1:9/rooms");
  EXPECT_FALSE(nodes[0]->directory->Claim({"1", "GHOST", 1, 4, 0, true, true, {}}))
      << "a live node's name";
  wallMs += kTiming.liveMs + 1;
  EXPECT_FALSE(nodes[0]->directory->Find("1", "GHOST")) << "dead once it stopped beating";
  wallMs += kTiming.forgetMs;
  auto pool = Pool();
  EXPECT_TRUE(WaitFor([&] {
    return pool->Acquire()->Query("SELECT 1 FROM room_directory WHERE name = 'GHOST'").empty();
  })) << "and forgotten a while later";
}

// A directory that can't be reached (its database down) fails each request that needs it,
// instead of leaving the client waiting for an answer.
class BrokenDirectoryTest : public RoomFixture {
  struct Broken : server::rooms::RoomDirectory {
    bool Shared() const override { return true; }
    bool Claim(const server::rooms::RoomListing&) override { throw std::runtime_error("down"); }
    std::optional<server::rooms::RoomLocation> Find(const std::string&,
                                                    const std::string&) override {
      throw std::runtime_error("down");
    }
    std::optional<server::rooms::RoomLocation> FindRandom(const std::string&,
                                                          const proto::Properties&,
                                                          std::uint8_t) override {
      throw std::runtime_error("down");
    }
  };
  std::shared_ptr<server::rooms::RoomDirectory> Directory() override {
    return std::make_shared<Broken>();
  }
};

TEST_F(BrokenDirectoryTest, EveryLookupIsAnsweredWhenTheDirectoryFails) {
  auto p = Connect("ann");
  ASSERT_TRUE(p->client.CreateRoom("AB12", Options()));
  EXPECT_TRUE(WaitFor([&] { return p->Logged("create failed -1"); }));
  ASSERT_TRUE(p->client.JoinRoom("NONE"));
  EXPECT_TRUE(WaitFor([&] { return p->Logged("join failed -1"); }));
  ASSERT_TRUE(p->client.JoinRandomRoom({}, 0));
  EXPECT_TRUE(WaitFor([&] { return p->Logged("random failed -1"); }));
  EXPECT_TRUE(p->client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Stores, NodesTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         server::testing::StoreKindName);

}  // namespace
