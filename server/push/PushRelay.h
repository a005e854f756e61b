#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/BackendService.h"

namespace server::push {

// Relays notifications between players: a player posts to push ids, and each one that
// belongs to a friend of the sender reaches that friend's open push connections, or waits a
// short while for the friend to connect. Thread-safe.
class PushRelay : public backend::PresenceSource {
 public:
  // Sends one text frame on a connection; must not block (the connection queues it).
  using Send = std::function<void(const std::string& text)>;

  explicit PushRelay(backend::BackendService& backend);
  ~PushRelay() override;

  // A push connection of the player opened: it gets a hello with the player's push id, then
  // what was kept for it. Returns the connection's handle for Detach.
  std::uint64_t Attach(const std::string& playerId, Send send);
  void Detach(std::uint64_t connection);
  bool IsConnected(const std::string& playerId) const override;

  // POST /push/register and POST /push/notifications.
  std::vector<backend::Route> Routes();

  // Posts one notification as sender; the reply body of /push/notifications.
  nlohmann::json Post(const std::string& sender, const nlohmann::json& body);

 private:
  struct Connection {
    std::string playerId;
    Send send;
  };
  struct Kept {
    std::int64_t expires;
    std::string text;
  };

  using Window = std::deque<std::int64_t>;  // times of the posts of the last minute

  void CheckRate(const std::string& sender, std::int64_t now);
  // Whether the receiver may get one more from the sender now; counts it when it may.
  bool TakeReceiverRate(const std::string& sender, const std::string& receiver, std::int64_t now);
  // Drops the rate windows and kept notifications that have run out.
  void Sweep(std::int64_t now);
  // Sends now or keeps it; returns whether a connection took it at once.
  bool Deliver(const std::string& receiver, const std::string& text, std::int64_t now);

  backend::BackendService& _backend;
  mutable std::mutex _mutex;
  std::uint64_t _nextConnection = 1;
  std::map<std::uint64_t, Connection> _connections;
  std::map<std::string, int> _connectedCount;
  std::map<std::string, std::deque<Kept>> _kept;
  std::map<std::string, Window> _recentPosts;                            // by sender
  std::map<std::string, Window> _recentReceived;                         // by receiver
  std::map<std::pair<std::string, std::string>, Window> _recentBetween;  // sender, receiver
  std::int64_t _lastSweep = 0;
};

}  // namespace server::push
