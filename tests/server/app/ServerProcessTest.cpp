// The velmora-server executable as an operator runs it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include "server/net/LoopbackClient.h"
#include "server/store/TestStores.h"

extern char** environ;

namespace {

unsigned short FreePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

pid_t Spawn(std::vector<std::string> args) {
  args.insert(args.begin(), VELMORA_SERVER_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

// The exit status, or -1 if it didn't end within the time.
int WaitExit(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// A fresh file of this run's own: several checkouts may run these tests at once, and a store
// left by another build's server may carry a newer schema.
std::string FreshTempFile(const std::string& name) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  return path;
}

bool Healthy(unsigned short port) {
  try {
    return testnet::HttpCall(port, testnet::http::verb::get, "/health").status == 200;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TEST(ServerProcessTest, StartsOnTheGivenPortAndStopsCleanlyOnSigterm) {
  const unsigned short port = FreePort();
  const std::string db = FreshTempFile("velmora-process-test.db");
  pid_t pid = Spawn({"--listen", "127.0.0.1:" + std::to_string(port), "--store", "sqlite:" + db,
                     "--log-level", "warning"});
  bool up = false;
  for (int i = 0; i < 250 && !(up = Healthy(port)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(up);
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid, 10), 0);
}

TEST(ServerProcessTest, RefusesBadOptionsWithUsageStatus) {
  EXPECT_EQ(WaitExit(Spawn({"--store", "nowhere"}), 10), 2);
  EXPECT_EQ(WaitExit(Spawn({"--help"}), 10), 0);
}

TEST(ServerProcessTest, LoadToolFillsRoomsAndLosesNothing) {
  const unsigned short port = FreePort();
  const std::string db = FreshTempFile("velmora-load-test.db");
  pid_t server = Spawn({"--listen", "127.0.0.1:" + std::to_string(port), "--store", "sqlite:" + db,
                        "--log-level", "error"});
  bool up = false;
  for (int i = 0; i < 250 && !(up = Healthy(port)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(up);
  const std::string out = FreshTempFile("velmora-load-test.json");
  const std::string command = std::string(VELMORA_LOAD_BINARY) +
                              " --server ws://127.0.0.1:" + std::to_string(port) +
                              " --clients 10 --seconds 1 --rate 5 --threads 2 --json > " + out;
  EXPECT_EQ(std::system(command.c_str()), 0);
  kill(server, SIGTERM);
  EXPECT_EQ(WaitExit(server, 10), 0);
  std::ifstream in(out);
  auto result = nlohmann::json::parse(in);
  EXPECT_EQ(result.at("clients"), 10);
  EXPECT_EQ(result.at("rooms"), 3);
  EXPECT_GT(result.at("sent").get<int>(), 0);
  EXPECT_EQ(result.at("lost"), 0);
  // Two full rooms of four and one of two: three others and one other hear each event.
  EXPECT_EQ(result.at("received"), result.at("expected"));
}

namespace {

using server::testing::StoreKind;
using server::testing::TestStore;

// The keyword form of a PostgreSQL address as the URI the server takes, its tables in the
// test's own schema.
std::string PostgresUri(const std::string& conninfo, const std::string& schema) {
  auto encode = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
        out += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  };
  std::string uri = "postgresql:///?options=" + encode("-csearch_path=" + schema);
  std::istringstream words(conninfo);
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    if (eq != std::string::npos)
      uri += "&" + word.substr(0, eq) + "=" + encode(word.substr(eq + 1));
  }
  return uri;
}

class ServerKillTest : public ::testing::TestWithParam<StoreKind> {};

// Many players add coins at once until the server is killed: every change answered as applied is
// kept, and at most each player's one unanswered change besides.
TEST_P(ServerKillTest, EveryAnsweredCoinSurvivesAKill) {
  TestStore ts(GetParam());
  VELMORA_REQUIRE_STORE(ts);
  ts.store.reset();
  const std::string address =
      GetParam() == StoreKind::Sqlite
          ? ts.Address()
          : PostgresUri(ts.Address().substr(std::string("postgres:").size()), ts.Schema());
  const unsigned short port = FreePort();
  // More workers than database connections: changes queue for a connection and go in batches.
  pid_t server = Spawn({"--listen", "127.0.0.1:" + std::to_string(port), "--store", address,
                        "--threads", "32", "--log-level", "error"});
  bool up = false;
  for (int i = 0; i < 250 && !(up = Healthy(port)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(up);

  constexpr int kPlayers = 32;
  struct Player {
    std::string id, ticket;
    long start = 0;
    std::atomic<long> answered{0};
  };
  std::vector<Player> players(kPlayers);
  for (int p = 0; p < kPlayers; ++p) {
    auto r = testnet::HttpCall(
        port, testnet::http::verb::post, "/backend/login",
        nlohmann::json{{"customId", "kill-" + std::to_string(p)}, {"createAccount", true}}.dump());
    ASSERT_EQ(r.status, 200) << r.body;
    auto j = nlohmann::json::parse(r.body);
    players[p].id = j.at("playerId");
    players[p].ticket = j.at("sessionTicket");
    players[p].start = j.at("currency").value("CN", 0L);
  }
  std::atomic<long> total{0};
  std::vector<std::thread> threads;
  for (auto& player : players) {
    threads.emplace_back([&] {
      // One kept-alive connection each, so that the changes come fast enough to meet.
      namespace http = testnet::http;
      boost::asio::io_context io;
      boost::beast::tcp_stream stream(io);
      http::request<http::string_body> req{http::verb::post, "/backend/currency/add", 11};
      req.set(http::field::host, "127.0.0.1");
      req.set("x-session-ticket", player.ticket);
      req.body() = nlohmann::json{{"code", "CN"}, {"amount", 1}}.dump();
      req.prepare_payload();
      try {
        stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        boost::beast::flat_buffer buffer;
        for (;;) {
          stream.expires_after(std::chrono::seconds(5));
          http::write(stream, req);
          http::response<http::string_body> res;
          http::read(stream, buffer, res);
          if (res.result_int() != 200) return;
          ++player.answered;
          ++total;
        }
      } catch (const std::exception&) {
        // The server is gone.
      }
    });
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (total < 5000 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  for (auto& t : threads) t.join();

  auto store = server::store::OpenStore(ts.Address(), ts.Schema());
  for (const auto& player : players) {
    const long gained = store->Currency(player.id).at("CN") - player.start;
    EXPECT_GE(gained, player.answered.load()) << player.id;
    EXPECT_LE(gained, player.answered.load() + 1) << player.id;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerKillTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         server::testing::StoreKindName);

}  // namespace
