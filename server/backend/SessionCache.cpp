/*
 * Finds and keeps sessions under one mutex, judging expiry by the time the caller passes in.
 */
#include "server/backend/SessionCache.h"

namespace server::backend {

std::optional<std::string> SessionCache::Find(const std::string& ticketHash, std::int64_t now) {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(ticketHash);
  if (it == _entries.end()) return std::nullopt;
  if (it->second.expiresAt <= now) {
    _entries.erase(it);
    return std::nullopt;
  }
  return it->second.playerId;
}

void SessionCache::Keep(const std::string& ticketHash, const std::string& playerId,
                        std::int64_t expiresAt, std::int64_t now) {
  std::lock_guard lock(_mutex);
  if (_capacity == 0) return;
  if (_entries.size() >= _capacity) {
    std::erase_if(_entries, [&](const auto& e) { return e.second.expiresAt <= now; });
    // A sweep walks the whole map, so it must free more than a quarter to be worth repeating: with
    // a capacity of 100000, 75000 left are cleared and 74999 stay.
    if (_entries.size() >= _capacity * 3 / 4) _entries.clear();
  }
  _entries[ticketHash] = Entry{playerId, expiresAt};
}

}  // namespace server::backend
