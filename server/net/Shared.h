#pragma once

// What the listener's sessions share: the router, the limits, and the registry of live
// connections that Stop() closes. Internal to the listener.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "server/net/Limits.h"
#include "server/net/Router.h"

namespace server::net::detail {

class Closable {
 public:
  virtual ~Closable() = default;
  // Posted to the connection's own strand: begin closing.
  virtual void Shutdown() = 0;
  // Called once the workers have ended, for a connection that didn't close in time.
  virtual void Abandon() = 0;
};

struct Shared {
  Shared(const Router& r, const Limits& l) : router(r), limits(l) {}
  const Router& router;
  Limits limits;
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> nextId{1};

  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::uint64_t, std::weak_ptr<Closable>> live;

  std::uint64_t Register(const std::shared_ptr<Closable>& c) {
    const std::uint64_t id = nextId++;
    std::lock_guard lock(mutex);
    live.emplace(id, c);
    return id;
  }
  void Unregister(std::uint64_t id) {
    {
      std::lock_guard lock(mutex);
      live.erase(id);
    }
    changed.notify_all();
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return live.size();
  }
};

}  // namespace server::net::detail
