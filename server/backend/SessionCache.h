#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server::backend {

// Sessions this node has seen, by ticket hash. A session is never revoked before it expires,
// so a hit is as good as the store's answer and saves a query on every call a player makes.
// Bounded: when full, the expired ones go, and if that frees too little, all of them.
// Thread-safe.
class SessionCache {
 public:
  explicit SessionCache(std::size_t capacity = 100'000) : _capacity(capacity) {}

  std::optional<std::string> Find(const std::string& ticketHash, std::int64_t now);
  void Keep(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt,
            std::int64_t now);

 private:
  struct Entry {
    std::string playerId;
    std::int64_t expiresAt;
  };
  std::size_t _capacity;
  std::mutex _mutex;
  std::unordered_map<std::string, Entry> _entries;
};

}  // namespace server::backend
