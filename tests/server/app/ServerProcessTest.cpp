// The velmora-server executable as an operator runs it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include "server/net/LoopbackClient.h"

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
