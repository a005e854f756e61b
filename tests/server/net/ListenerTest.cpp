#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Log.h"
#include "server/net/Listener.h"
#include "server/net/LoopbackClient.h"

using namespace server;
using namespace server::net;
using testnet::HttpCall;
using testnet::WsClient;
namespace http = boost::beast::http;

namespace {

// Echoes every message; "flood" makes it send until the peer's queue overflows.
class Echo : public WebSocketHandler {
 public:
  Echo(std::shared_ptr<WebSocketConnection> c, std::atomic<int>& closes)
      : _c(std::move(c)), _closes(closes) {}
  void OnMessage(std::string_view payload, bool binary) override {
    if (payload == "flood") {
      const std::string chunk(64 * 1024, 'x');
      for (int i = 0; i < 4000 && _c->Send(chunk, binary); ++i) {
      }
      return;
    }
    if (payload == "flood on") {  // as a room does, which keeps relaying until the close
      const std::string chunk(64 * 1024, 'x');
      for (int i = 0; i < 100; ++i) _c->Send(chunk, binary);
      return;
    }
    _c->Send(std::string(payload), binary);
  }
  void OnClose() override { ++_closes; }

 private:
  std::shared_ptr<WebSocketConnection> _c;
  std::atomic<int>& _closes;
};

// Holds a route until released, and tells when one is held.
class Gate {
 public:
  void Hold() {
    std::unique_lock lock(_m);
    _entered = true;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _released; });
  }
  bool WaitEntered() {
    std::unique_lock lock(_m);
    return _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _entered; });
  }
  void Release() {
    std::lock_guard lock(_m);
    _released = true;
    _changed.notify_all();
  }

 private:
  std::mutex _m;
  std::condition_variable _changed;
  bool _entered = false, _released = false;
};

// The body of a GET answered within the time, or nothing: a call that is held must fail its
// test, not hang it (the blocking client's reads have no deadline).
std::optional<std::string> GetWithin(unsigned short port, const std::string& target,
                                     std::chrono::seconds limit) {
  namespace beast = boost::beast;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  http::request<http::string_body> req{http::verb::get, target, 11};
  req.set(http::field::host, "127.0.0.1");
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  std::optional<std::string> body;
  stream.expires_after(limit);
  stream.async_connect(
      {boost::asio::ip::make_address("127.0.0.1"), port}, [&](beast::error_code ec) {
        if (ec) return;
        http::async_write(stream, req, [&](beast::error_code ec, std::size_t) {
          if (ec) return;
          http::async_read(stream, buffer, res, [&](beast::error_code ec, std::size_t) {
            if (!ec) body = res.body();
          });
        });
      });
  io.run();
  return body;
}

// More than a socket's buffers take at once, so its writing must wait for the reader.
constexpr std::size_t kBigBody = 16 * 1024 * 1024;

class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    router.Get("/hello", [](const HttpRequest& req) {
      HttpResponse r;
      r.contentType = "text/plain";
      r.body = "hello " + (req.query.count("name") ? req.query.at("name") : std::string("?"));
      return r;
    });
    router.Post("/size", [](const HttpRequest& req) {
      HttpResponse r;
      r.body = std::to_string(req.body.size());
      return r;
    });
    router.Get("/big", [](const HttpRequest&) {
      HttpResponse r;
      r.contentType = "text/plain";
      r.body.resize(kBigBody);
      for (std::size_t i = 0; i < r.body.size(); ++i) r.body[i] = static_cast<char>('a' + i % 26);
      return r;
    });
    router.Get("/hold", [this](const HttpRequest&) {
      gate.Hold();
      return HttpResponse{};
    });
    WebSocketEndpoint echo;
    echo.check = [](const HttpRequest& req) -> std::optional<HttpResponse> {
      if (req.Header("x-key") == "ok") return std::nullopt;
      return JsonError(401, "no key");
    };
    echo.open = [this](std::shared_ptr<WebSocketConnection> c, const HttpRequest&) {
      return std::make_shared<Echo>(std::move(c), closes);
    };
    router.AddWebSocket("/echo", echo);
    ListenerConfig config;
    config.threads = 2;
    config.limits.maxHttpBodyBytes = 1024;
    config.limits.maxMessageBytes = 1024;
    config.limits.messagesPerSecond = 20;
    config.limits.messageBurst = 20;
    config.limits.maxQueuedBytes = 256 * 1024;
    listener = std::make_unique<Listener>(config, router);
    listener->Start();
  }
  WsClient Open() { return WsClient(listener->port(), "/echo", {{"x-key", "ok"}}); }

  // Another client still gets its echo: one peer's fault never hurts the rest.
  void ExpectOthersUnharmed(WsClient& other) {
    other.Send("still here");
    EXPECT_EQ(other.Receive(), "still here");
  }

  Router router;
  Gate gate;
  std::atomic<int> closes{0};
  std::unique_ptr<Listener> listener;
};

TEST_F(ListenerTest, ServesRoutesAndBoundsBodies) {
  const unsigned short port = listener->port();
  EXPECT_EQ(HttpCall(port, http::verb::get, "/hello?name=Ann%20B").body, "hello Ann B");
  EXPECT_EQ(HttpCall(port, http::verb::get, "/missing").status, 404);
  EXPECT_EQ(HttpCall(port, http::verb::post, "/hello").status, 405);
  EXPECT_EQ(HttpCall(port, http::verb::post, "/size", std::string(1000, 'a')).body, "1000");
  EXPECT_EQ(HttpCall(port, http::verb::post, "/size", std::string(5000, 'a')).status, 413);
  EXPECT_EQ(HttpCall(port, http::verb::get, "/bad%zz").status, 400);
}

// An answer the socket can't take at once goes out whole once the reader reads, and the
// connection then serves its next request.
TEST_F(ListenerTest, AnAnswerLargerThanTheSocketTakesGoesOutWhole) {
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), listener->port()});
  http::request<http::string_body> req{http::verb::get, "/big", 11};
  req.set(http::field::host, "127.0.0.1");
  boost::beast::flat_buffer buffer;
  for (int round = 0; round < 2; ++round) {
    http::write(stream, req);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the server's write fills up
    http::response_parser<http::string_body> res;
    res.body_limit(2 * kBigBody);
    stream.expires_after(std::chrono::seconds(10));
    http::read(stream, buffer, res);
    const std::string& body = res.get().body();
    ASSERT_EQ(body.size(), kBigBody) << round;
    EXPECT_EQ(body[kBigBody - 1], static_cast<char>('a' + (kBigBody - 1) % 26));
  }
}

// Routes run in place on the loop of their connection. One that blocks holds only that
// loop: the next connection is served on another, and WebSockets, on loops of their own,
// are not held at all.
TEST_F(ListenerTest, ARouteThatBlocksHoldsOnlyItsOwnLoop) {
  const unsigned short port = listener->port();
  WsClient ws = Open();
  std::thread slow([&] { EXPECT_EQ(HttpCall(port, http::verb::get, "/hold").status, 200); });
  // However the checks end, the held route is let go before the thread is joined.
  const std::unique_ptr<std::thread, void (*)(std::thread*)> joined(
      &slow, [](std::thread* t) { t->join(); });
  const std::unique_ptr<Gate, void (*)(Gate*)> letGo(&gate, [](Gate* g) { g->Release(); });
  ASSERT_TRUE(gate.WaitEntered());
  EXPECT_EQ(GetWithin(port, "/hello?name=B", std::chrono::seconds(5)), "hello B");
  ws.Send("still here");
  EXPECT_EQ(ws.Receive(), "still here");
}

TEST_F(ListenerTest, UpgradesOnlyKnownPathsThatPassTheCheck) {
  WsClient ok = Open();
  ok.Send("ping");
  EXPECT_EQ(ok.Receive(), "ping");
  EXPECT_THROW(WsClient(listener->port(), "/echo"), boost::system::system_error);
  EXPECT_THROW(WsClient(listener->port(), "/nowhere", {{"x-key", "ok"}}),
               boost::system::system_error);
  ExpectOthersUnharmed(ok);
}

TEST_F(ListenerTest, OversizedMessageAndFloodCloseOnlyTheirConnection) {
  WsClient other = Open();
  {
    WsClient big = Open();
    big.Send(std::string(2000, 'b'));
    EXPECT_EQ(big.Receive(), std::nullopt);
    EXPECT_EQ(big.reason().code, 1009);
  }
  ExpectOthersUnharmed(other);
  {
    WsClient flood = Open();
    for (int i = 0; i < 60; ++i) flood.Send("m");
    int echoed = 0;
    while (flood.Receive(2)) ++echoed;
    EXPECT_LE(echoed, 21);
    EXPECT_EQ(flood.reason().code, 1008);
  }
  ExpectOthersUnharmed(other);
}

TEST_F(ListenerTest, PeerThatDoesNotReadIsDropped) {
  WsClient other = Open();
  WsClient slow = Open();
  slow.Send("flood");  // and never read the answer
  for (int i = 0; i < 500 && closes.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(closes.load(), 1);
  ExpectOthersUnharmed(other);
}

// Bodies over the default limit (what the routes accept) are refused as soon as that is known:
// a declared length before any of the body is sent, a chunked body as it passes the limit.
TEST_F(ListenerTest, BodiesOverTheDefaultLimitAreRefusedEarly) {
  Listener strict(ListenerConfig{}, router);
  strict.Start();
  const std::size_t limit = Limits{}.maxHttpBodyBytes;
  {
    testnet::RawClient c(strict.port());
    c.Write("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(limit + 1) +
            "\r\n\r\n");
    auto answer = c.ReadFor(2);
    EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 413", 0), 0u) << answer.bytes.substr(0, 40);
  }
  {
    testnet::RawClient c(strict.port());
    c.Write("POST /size HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk(4096, 'c');
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    for (std::size_t sent = 0; sent <= limit; sent += chunk.size()) c.Write(size + chunk + "\r\n");
    auto answer = c.ReadFor(2);
    EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 413", 0), 0u) << answer.bytes.substr(0, 40);
  }
  EXPECT_EQ(HttpCall(strict.port(), http::verb::post, "/size", std::string(limit, 'a')).body,
            std::to_string(limit));
}

// A client may go on sending a refused body after the answer came, as common clients do until
// they look at what came back. Closing on those bytes would reset the connection, and the client
// would see a failed send rather than the answer.
TEST_F(ListenerTest, ARefusedBodyMayStillArriveAfterTheAnswer) {
  Listener strict(ListenerConfig{}, router);
  strict.Start();
  const std::size_t size = 4 * Limits{}.maxHttpBodyBytes;
  testnet::RawClient c(strict.port());
  c.Write("POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
  auto answer = c.ReadFor(0.5);
  EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 413", 0), 0u) << answer.bytes.substr(0, 40);
  EXPECT_TRUE(answer.closed);
  const std::string piece(16 * 1024, 'a');
  for (std::size_t sent = 0; sent < size; sent += piece.size()) {
    ASSERT_TRUE(c.Write(piece)) << "after " << sent << " bytes";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Idle sockets from one address can hold only that address's share of the slots, and only
// for the header time.
TEST_F(ListenerTest, OneAddressCanNotHoldEverySlot) {
  ListenerConfig config;
  config.limits.maxConnectionsPerAddress = 3;
  config.limits.headerTimeoutSeconds = 0.5;
  Listener guarded(config, router);
  guarded.Start();
  std::vector<std::unique_ptr<testnet::RawClient>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<testnet::RawClient>(guarded.port()));
  for (int i = 0; i < 100 && guarded.connectionCount() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  testnet::RawClient fourth(guarded.port());
  EXPECT_TRUE(fourth.ReadFor(1).closed) << "over the address's share";
  testnet::RawClient other(guarded.port(), "127.0.0.2");
  other.Write("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_NE(other.ReadFor(0.3).bytes.find("hello ?"), std::string::npos) << "another address";
  EXPECT_TRUE(idle[0]->ReadFor(2).closed) << "an idle socket goes after the header time";
}

// A kept-alive connection has the whole header time for each of its requests, however long
// it has been open, and a body is read whether it comes with its header or after it.
TEST_F(ListenerTest, EachRequestOfAKeptAliveConnectionGetsTheHeaderTime) {
  ListenerConfig config;
  config.limits.headerTimeoutSeconds = 0.4;
  Listener timed(config, router);
  timed.Start();
  testnet::RawClient c(timed.port());
  const std::string header = "POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n";
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // 1 s in all, each within 0.4 s
    if (i % 2 == 0) {
      ASSERT_TRUE(c.Write(header + "abcde"));
    } else {
      ASSERT_TRUE(c.Write(header + "ab"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_TRUE(c.Write("cde"));
    }
    auto answer = c.ReadFor(0.1);
    EXPECT_NE(answer.bytes.find("\r\n\r\n5"), std::string::npos) << i << ": " << answer.bytes;
    ASSERT_FALSE(answer.closed) << i;
  }
  EXPECT_TRUE(c.ReadFor(2).closed) << "an idle connection goes after the header time";
}

TEST_F(ListenerTest, ADroppedPeerIsLoggedOnce) {
  platform::LogCapture log;
  WsClient slow = Open();
  slow.Send("flood on");
  for (int i = 0; i < 500 && closes.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(closes.load(), 1);
  const std::string& text = log.text();
  std::size_t lines = 0;
  for (auto at = text.find("queue full"); at != std::string::npos;
       at = text.find("queue full", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST_F(ListenerTest, StopClosesEveryConnectionAsGoingAway) {
  WsClient a = Open();
  WsClient b = Open();
  // An echo proves the server has opened the connection's handler, not just answered the
  // handshake.
  for (WsClient* c : {&a, &b}) {
    c->Send("x");
    ASSERT_EQ(c->Receive(), "x");
  }
  std::thread stopper([&] { listener->Stop(); });
  EXPECT_EQ(a.Receive(), std::nullopt);
  EXPECT_EQ(b.Receive(), std::nullopt);
  stopper.join();
  EXPECT_EQ(a.reason().code, 1001);
  EXPECT_EQ(closes.load(), 2);
  EXPECT_EQ(listener->connectionCount(), 0u);
}

TEST_F(ListenerTest, AStoppedListenerRefusesNewConnections) {
  const unsigned short port = listener->port();
  listener->Stop();
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
  EXPECT_EQ(ec, boost::asio::error::connection_refused);
}

}  // namespace
