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
#include <optional>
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

// Starts velmora-server on the store and waits until it answers.
pid_t ServeStore(const std::string& address, unsigned short port) {
  // More workers than database connections: changes queue for a connection and go in batches.
  pid_t server = Spawn({"--listen", "127.0.0.1:" + std::to_string(port), "--store", address,
                        "--threads", "32", "--log-level", "error"});
  bool up = false;
  for (int i = 0; i < 250 && !(up = Healthy(port)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(up);
  return server;
}

// One kept-alive connection, so that a player's changes come fast enough to meet others'.
class CoinClient {
 public:
  CoinClient(unsigned short port, const std::string& ticket) : _stream(_io) {
    _stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    _req.set(testnet::http::field::host, "127.0.0.1");
    _req.set("x-session-ticket", ticket);
  }
  // Adds one coin; the reply's body, or nothing when refused.
  std::optional<nlohmann::json> Add(const std::string& requestKey) {
    nlohmann::json body{{"code", "CN"}, {"amount", 1}};
    if (!requestKey.empty()) body["requestKey"] = requestKey;
    _req.body() = body.dump();
    _req.prepare_payload();
    _stream.expires_after(std::chrono::seconds(5));
    testnet::http::write(_stream, _req);
    testnet::http::response<testnet::http::string_body> res;
    testnet::http::read(_stream, _buffer, res);
    if (res.result_int() != 200) return std::nullopt;
    return nlohmann::json::parse(res.body());
  }

 private:
  boost::asio::io_context _io;
  boost::beast::tcp_stream _stream;
  boost::beast::flat_buffer _buffer;
  testnet::http::request<testnet::http::string_body> _req{testnet::http::verb::post,
                                                          "/backend/currency/add", 11};
};

// Many players add coins at once until the server is killed, half of them with a fresh request
// key each time, as the game sends them. Every plain change answered is kept, and at most each
// player's one unanswered change besides; after a restart every keyed change retried is
// answered as a replay, and each applied exactly once.
TEST_P(ServerKillTest, EveryAnsweredCoinSurvivesAKill) {
  TestStore ts(GetParam());
  VELMORA_REQUIRE_STORE(ts);
  ts.store.reset();
  const std::string address =
      GetParam() == StoreKind::Sqlite
          ? ts.Address()
          : PostgresUri(ts.Address().substr(std::string("postgres:").size()), ts.Schema());
  const unsigned short port = FreePort();
  pid_t server = ServeStore(address, port);

  constexpr int kPlayers = 32;
  struct Player {
    std::string id, ticket;
    bool keyed = false;
    long start = 0;
    std::atomic<long> answered{0};
    std::string Key(long n) const { return keyed ? id + "-" + std::to_string(n) : ""; }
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
    players[p].keyed = p % 2 == 1;
  }
  std::atomic<long> total{0};
  std::vector<std::thread> threads;
  for (auto& player : players) {
    threads.emplace_back([&] {
      try {
        CoinClient client(port, player.ticket);
        while (client.Add(player.Key(player.answered + 1))) {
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

  {
    auto store = server::store::OpenStore(ts.Address(), ts.Schema());
    for (const auto& player : players) {
      const long gained = store->Currency(player.id).at("CN") - player.start;
      EXPECT_GE(gained, player.answered.load()) << player.id;
      EXPECT_LE(gained, player.answered.load() + 1) << player.id;
    }
  }

  // Each keyed player retries every key it sent, the unanswered one last.
  server = ServeStore(address, port);
  threads.clear();
  std::atomic<int> wrong{0};
  for (auto& player : players) {
    if (!player.keyed) continue;
    threads.emplace_back([&] {
      try {
        CoinClient client(port, player.ticket);
        for (long n = 1; n <= player.answered + 1; ++n) {
          auto reply = client.Add(player.Key(n));
          const bool replay = reply && reply->at("replayed") == true && reply->at("change") == 1;
          if (!reply || (n <= player.answered && !replay)) ++wrong;
        }
      } catch (const std::exception&) {
        ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0) << "retries answered as new or refused";
  kill(server, SIGTERM);
  EXPECT_EQ(WaitExit(server, 10), 0);
  auto store = server::store::OpenStore(ts.Address(), ts.Schema());
  for (const auto& player : players) {
    if (!player.keyed) continue;
    EXPECT_EQ(store->Currency(player.id).at("CN") - player.start, player.answered + 1) << player.id;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerKillTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         server::testing::StoreKindName);

}  // namespace
