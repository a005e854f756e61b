/*
 * Runs the real server binary as a child process for the lifetime of one object, so a test talks
 * to it over an actual local connection. Construction picks a port, clears the store's files,
 * spawns the binary with its arguments and then polls the port, so clients can normally connect as
 * soon as the object exists. Destruction ends the process and waits for it. The object owns that
 * process, which is why it can't be copied.
 */
#pragma once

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

extern char** environ;

namespace testserver {

// Binding to port 0 lets the system choose an unused port. The acceptor closes on return, which
// leaves the number for the server to bind.
inline unsigned short FreePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// The error-code overload turns a refused connection into false instead of an exception, so this
// can be polled while the server is still starting.
inline bool Accepts(unsigned short port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket s(io);
  boost::system::error_code ec;
  s.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
  return !ec;
}

// A velmora-server of the test's own on a fresh store; simulated players play faster than
// people, so the per-connection message rate is raised.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& name, const std::vector<std::string>& extra = {})
      : port(FreePort()) {
    const std::string db = ::testing::TempDir() + std::to_string(getpid()) + "-" + name + ".db";
    // SQLite can keep a write-ahead log and a shared-memory file beside the database. They are
    // removed together with it, since a leftover log belongs to the old data.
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
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers refer into the strings of args, so args must be complete before this point
    // and stay unchanged until the spawn. The null pointer ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // At most 250 pauses of 20 ms, about five seconds in all, and it stops at the first accepted
    // connection.
    for (int i = 0; i < 250 && !Accepts(port); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~ServerProcess() {
    kill(pid, SIGTERM);
    // Waiting reaps the child and holds the test back until the server has really exited.
    waitpid(pid, nullptr, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  unsigned short port;
  pid_t pid = 0;
};

}  // namespace testserver
