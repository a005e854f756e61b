#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>  // before Boost.Asio, which needs std::exchange
#include <vector>

#include <boost/asio.hpp>

// Counters the whole run shares.
struct RunState {
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
  std::atomic<int> welcomed{0}, seated{0}, failed{0};
  std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 epoch)
        .count();
  }
};

// One simulated player: a WebSocket to the room service, driven on one I/O thread.
class Bot : public std::enable_shared_from_this<Bot> {
 public:
  Bot(boost::asio::io_context& io, RunState& run, std::string ticket);
  ~Bot();

  // Each is posted to the bot's thread. target is the path with its query; a redirect to
  // another node keeps the query.
  void Start(const std::string& host, const std::string& port, const std::string& target);
  void CreateRoom(const std::string& name);
  void JoinRoom(const std::string& name);
  // Raises an event to the others every 1/rate seconds until `untilUs` on the run's clock.
  void Send(double rate, std::int64_t untilUs, double firstDelaySeconds);
  void Close();

  // Read once the I/O threads have stopped.
  std::int64_t sent = 0, received = 0;
  std::vector<std::uint32_t> latenciesUs;
  int roomSize = 0;
  int redirects = 0;

  struct Impl;

 private:
  std::shared_ptr<Impl> _impl;
};
