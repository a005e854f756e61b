// The room client on its own: what it refuses before anything is sent, and links that fail.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <boost/asio.hpp>

#include "platform/Runtime.h"
#include "platform/rooms/RoomClient.h"

using namespace platform::rooms;

namespace {

// Keeps the causes in the order of delivery, so a test can check their number as well.
struct Causes : RoomCallbacks {
  std::vector<DisconnectCause> seen;
  void OnDisconnected(DisconnectCause c) override { seen.push_back(c); }
};

unsigned short ClosedPort() {
  boost::asio::io_context io;
  // Port 0 lets the system pick a free port. With no listener left there, a connect is refused
  // quickly instead of hanging.
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();  // closed again when a goes
}

// Runs the scheduler on the calling thread, which is what delivers the client's callbacks. It
// gives up after 5000 rounds of at least 1 ms, so a lost callback fails the test instead of
// blocking it.
bool WaitFor(platform::ScopedRuntime& rt, const std::function<bool()>& done) {
  for (int i = 0; i < 5000 && !done(); ++i) {
    rt->scheduler.RunDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(RoomClientTest, RefusesBadAddressesAndRequestsOutOfState) {
  platform::ScopedRuntime rt;
  RoomClient client;
  // Covers a foreign scheme, missing hosts and a query string.
  for (const char* url :
       {"http://127.0.0.1:1/rooms", "ws://", "ws://:80/x", "wss://", "wss://h:1/r?x=1"}) {
    EXPECT_FALSE(client.Connect(url, "t", "1")) << url;
  }
  EXPECT_FALSE(client.Connect("ws://127.0.0.1:1/rooms", "t", ""));
  // The refused calls leave no attempt behind, so the requests below are made without a link.
  EXPECT_EQ(client.state(), ClientState::Disconnected);
  EXPECT_FALSE(client.JoinLobby());
  EXPECT_FALSE(client.CreateRoom("r", {}));
  EXPECT_FALSE(client.JoinRandomRoom({}, 4));
  EXPECT_FALSE(client.RaiseEvent(1, std::nullopt));
  EXPECT_FALSE(client.SetPlayerProperties({{"a", "b"}}));
  EXPECT_FALSE(client.SetMasterClient(1));
  EXPECT_FALSE(client.ReconnectAndRejoin());  // no room to go back to
  EXPECT_EQ(client.CurrentRoom(), nullptr);
  EXPECT_EQ(client.LastAckTime(), 0);
}

TEST(RoomClientTest, ReportsAFailedConnectAndAClientRequestedDisconnectOnTheMainThread) {
  platform::ScopedRuntime rt;
  Causes causes;
  RoomClient client;
  client.SetCallbacks(&causes);
  const std::string url = "ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/rooms";
  ASSERT_TRUE(client.Connect(url, "t", "1"));
  EXPECT_FALSE(client.Connect(url, "t", "1"));  // one link at a time
  // Gives the connect time to fail in the background; the report still has to wait for RunDue.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(causes.seen.empty());  // nothing before the main thread runs
  ASSERT_TRUE(WaitFor(rt, [&] { return !causes.seen.empty(); }));
  EXPECT_EQ(causes.seen, std::vector<DisconnectCause>{DisconnectCause::ConnectFailed});
  EXPECT_EQ(client.state(), ClientState::Disconnected);

  ASSERT_TRUE(client.Connect(url, "t", "1"));
  // Comes while the new attempt is still under way. Its failure must not be reported in addition
  // to the requested disconnect.
  client.Disconnect();
  ASSERT_TRUE(WaitFor(rt, [&] { return causes.seen.size() == 2; }));
  EXPECT_EQ(causes.seen.back(), DisconnectCause::ClientRequest);
  // The abandoned attempt reports nothing more.
  for (int i = 0; i < 100; ++i) {
    // Delivers what a late failure may have queued, over at least 100 ms.
    rt->scheduler.RunDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(causes.seen.size(), 2u);
}

}  // namespace
