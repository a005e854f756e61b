#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace testclient {

using nlohmann::json;

// One player's game on a device of his own: the client program in a process of its own, with its
// own installation folder, talking to the test's server. Commands go in a line each; each is
// answered by one line of JSON (see tests/tools/client).
class GameClient {
 public:
  GameClient(std::string server, std::string name, std::string device, std::string folder)
      : _server(std::move(server)),
        _name(std::move(name)),
        _device(std::move(device)),
        _folder(std::move(folder)) {
    Start();
  }
  ~GameClient() { Stop(); }
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  const std::string& name() const { return _name; }

  // The reply to one command; an empty object when the client is gone or silent for 20 s.
  json Send(const std::string& command) {
    if (_pid <= 0) return json::object();
    const std::string line = command + "\n";
    if (write(_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return json::object();
    std::string reply;
    if (!ReadLine(reply, std::chrono::seconds(20))) return json::object();
    json j = json::parse(reply, nullptr, false);
    return j.is_discarded() ? json::object() : j;
  }
  // Sends a command that must be taken.
  void Do(const std::string& command) {
    json r = Send(command);
    EXPECT_TRUE(r.value("ok", false)) << _name << ": " << command << ": " << r.dump();
  }
  json State() { return last = Send("state"); }
  // Asks for the state until `holds` is true of it, for `seconds` of real time at most.
  bool WaitFor(const std::function<bool(const json&)>& holds, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // A client gone or silent for 20 s has no state to judge (and the predicates read fields
      // a state always has).
      if (State().empty()) return false;
      if (holds(last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Quits as a player closes the game, and opens it again on the same installation.
  void Restart() {
    Stop();
    Start();
  }

  json last;  // the latest state

 private:
  void Start() {
    std::filesystem::create_directories(_folder);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    // The game's log stays with the installation, for a look after a failure.
    const std::string log = _folder + "/client.log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      // No desktop session: invitations show in the game only.
      if (v.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
          v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("VELMORA_SERVER=", 0) == 0)
        continue;
      env.push_back(v);
    }
    env.push_back("XDG_DATA_HOME=" + _folder);
    env.push_back("XDG_RUNTIME_DIR=" + _folder);
    env.push_back("VELMORA_SERVER=" + _server);
    std::vector<std::string> args = {VELMORA_CLIENT_BINARY, "--name", _name, "--device", _device};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    _in = in[1];
    _out = out[0];
    _buffer.clear();
  }
  void Stop() {
    if (_pid <= 0) return;
    Send("quit");
    close(_in);
    // A client that does not end on its own in 10 s is ended.
    for (int i = 0; i < 1000; ++i) {
      if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
        _pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
    }
    close(_out);
  }
  bool ReadLine(std::string& line, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
      if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
        line = _buffer.substr(0, nl);
        _buffer.erase(0, nl + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{_out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[65536];
      const ssize_t n = read(_out, chunk, sizeof chunk);
      if (n <= 0) return false;
      _buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }

  std::string _server, _name, _device, _folder;
  pid_t _pid = -1;
  int _in = -1, _out = -1;
  std::string _buffer;
};

}  // namespace testclient
