#pragma once

// What the listener's sessions share: the router, the limits, and the registry of live
// connections that Stop() closes. Internal to the listener.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/any_io_executor.hpp>

#include "server/net/Limits.h"
#include "server/net/Router.h"

namespace server::net::detail {

class Closable {
 public:
  virtual ~Closable() = default;
  // Posted to the connection's own strand: begin closing.
  virtual void Shutdown() = 0;
  // Called once every thread has ended, for a connection that didn't close in time.
  virtual void Abandon() = 0;
};

struct Shared {
  using LoopPicker = std::function<boost::asio::any_io_executor()>;
  Shared(const Router& r, const Limits& l, boost::asio::any_io_executor w, LoopPicker loops)
      : router(r), limits(l), work(std::move(w)), nextLoop(std::move(loops)) {}
  const Router& router;
  Limits limits;
  // The worker threads: what may block and must not hold a loop (a TLS connection's routes
  // and upgrade checks, deferred work of endpoints) runs there.
  boost::asio::any_io_executor work;
  // The event loop the next WebSocket connection lives on, taken in turn. Any thread.
  LoopPicker nextLoop;
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> nextId{1};

  struct Live {
    std::weak_ptr<Closable> connection;
    std::string address;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::uint64_t, Live> live;
  std::unordered_map<std::string, std::size_t> perAddress;

  std::uint64_t Register(const std::shared_ptr<Closable>& c, const std::string& address) {
    const std::uint64_t id = nextId++;
    std::lock_guard lock(mutex);
    live.emplace(id, Live{c, address});
    ++perAddress[address];
    return id;
  }
  void Unregister(std::uint64_t id) {
    {
      std::lock_guard lock(mutex);
      auto it = live.find(id);
      if (it == live.end()) return;
      auto from = perAddress.find(it->second.address);
      if (from != perAddress.end() && --from->second == 0) perAddress.erase(from);
      live.erase(it);
    }
    changed.notify_all();
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return live.size();
  }
  // Whether one more connection may be served: within the total and its address's share.
  bool MayServe(const std::string& address) {
    std::lock_guard lock(mutex);
    if (live.size() >= limits.maxConnections) return false;
    auto it = perAddress.find(address);
    return it == perAddress.end() || it->second < limits.maxConnectionsPerAddress;
  }
};

}  // namespace server::net::detail
