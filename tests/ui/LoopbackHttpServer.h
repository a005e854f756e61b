#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A one-thread HTTP server on 127.0.0.1 for tests: answers every request with a fixed status,
// or (status 0) reads the request and never answers.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(int status);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string Address(const std::string& path = "/health") const;
  int requests() const { return _requests; }

  // A port on 127.0.0.1 that nothing listens on.
  static int ClosedPort();

 private:
  void Serve();

  int _status;
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  std::vector<int> _clients;
  std::thread _thread;
};
