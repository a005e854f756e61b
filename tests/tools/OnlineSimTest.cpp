// The online simulator against the server process: players meet, play whole matches and hold
// the same match as the master at every turn, also when a link is cut under one of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "OnlineSim.h"
#include "core/Game.h"

extern char** environ;

namespace {

unsigned short FreePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

bool Accepts(unsigned short port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket s(io);
  boost::system::error_code ec;
  s.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
  return !ec;
}

// A server of its own for the test; simulated players play faster than people, so the
// per-connection message rate is raised.
class ServerProcess {
 public:
  ServerProcess() : port(FreePort()) {
    const std::string db = ::testing::TempDir() + std::to_string(getpid()) + "-online-sim.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    std::vector<std::string> args = {VELMORA_SERVER_BINARY,
                                     "--listen",
                                     "127.0.0.1:" + std::to_string(port),
                                     "--store",
                                     "sqlite:" + db,
                                     "--log-level",
                                     "error",
                                     "--messages-per-second",
                                     "100000",
                                     "--message-burst",
                                     "100000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    for (int i = 0; i < 250 && !Accepts(port); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~ServerProcess() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  unsigned short port;
  pid_t pid = 0;
};

TEST(OnlineSimTest, PlayersMeetAndHoldTheMastersMatchThroughALostLink) {
  ServerProcess server;
  Game::networkReachability = [] { return true; };
  struct Case {
    onlinesim::RoomMode mode;
    onlinesim::Fault fault;
    int clients;
  };
  for (const Case& c : {Case{onlinesim::RoomMode::Random, onlinesim::Fault::Drop, 2},
                        Case{onlinesim::RoomMode::Private, onlinesim::Fault::None, 3}}) {
    onlinesim::SimOptions options;
    options.server = server.Url();
    options.clients = c.clients;
    options.mode = c.mode;
    options.fault = c.fault;
    options.seed = 3;
    auto summary = onlinesim::RunOnlineSim(options);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    SCOPED_TRACE(summary->Text());
    EXPECT_EQ(summary->completed, 1);
    EXPECT_EQ(summary->divergences, 0);
    EXPECT_GT(summary->turns, 20);
    if (c.fault == onlinesim::Fault::Drop) {
      EXPECT_GE(summary->rejoins, 1);
    }
  }
  Game::networkReachability = nullptr;
}

}  // namespace
