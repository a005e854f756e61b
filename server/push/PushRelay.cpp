/*
 * Passes notifications from a player to the open connections of friends, and holds them for a
 * while when a friend has none. Post validates the body and resolves push ids to players before it
 * takes the mutex, then applies the rate limits and delivers under it. Attach replays what was
 * held, Detach reports a player's last disconnect to the backend, and IsConnected answers the
 * backend's presence questions. The mutex guards the connections, their counts, the held
 * notifications and the rate windows.
 */
#include "server/push/PushRelay.h"

#include <set>

#include "server/backend/ApiError.h"
#include "server/backend/Tickets.h"

namespace server::push {

using backend::ApiError;
using backend::ErrorCode;
using nlohmann::json;

// The backend holds a plain pointer to this relay from here until the destructor clears it, so the
// backend must outlive the relay.
PushRelay::PushRelay(backend::BackendService& backend) : _backend(backend) {
  _backend.SetPresenceSource(this);
}

PushRelay::~PushRelay() {
  _backend.SetPresenceSource(nullptr);
}

std::uint64_t PushRelay::Attach(const std::string& playerId, Send send) {
  std::string pushId = _backend.Store().PushId(playerId, backend::RandomHex(16));
  std::int64_t now = _backend.Now();
  // Held across the hello, the replay and the registration, so no Deliver can slip in between: the
  // client sees the hello first, then older notifications, then live ones.
  std::lock_guard lock(_mutex);
  std::uint64_t id = _nextConnection++;
  send(json{{"type", "hello"}, {"pushId", pushId}}.dump());
  auto kept = _kept.find(playerId);
  if (kept != _kept.end()) {
    for (const auto& k : kept->second) {
      if (k.expires > now) send(k.text);
    }
    _kept.erase(kept);
  }
  // The callback is moved only now, after its last use above.
  _connections[id] = Connection{playerId, std::move(send)};
  ++_connectedCount[playerId];
  return id;
}

void PushRelay::Detach(std::uint64_t connection) {
  std::string player;
  {
    std::lock_guard lock(_mutex);
    auto it = _connections.find(connection);
    if (it == _connections.end()) return;
    player = it->second.playerId;
    _connections.erase(it);
    // With two connections open, the first Detach leaves a count of 1 and stops here; the second
    // reaches 0 and goes on to tell the backend. That call is made after the lock is released,
    // since IsConnected takes the same non-recursive mutex.
    if (--_connectedCount[player] > 0) return;
    _connectedCount.erase(player);
  }
  // The last connection is gone: the player stops showing online at once.
  _backend.ConnectionClosed(player);
}

bool PushRelay::IsConnected(const std::string& playerId) const {
  std::lock_guard lock(_mutex);
  return _connectedCount.count(playerId) > 0;
}

namespace {

// Drops the posts older than a minute; whether fewer than limit remain.
bool HasRoom(std::deque<std::int64_t>& window, int limit, std::int64_t now) {
  while (!window.empty() && window.front() <= now - 60) window.pop_front();
  // A post made at second 100 still counts at 159 and is dropped at 160.
  return static_cast<int>(window.size()) < limit;
}

template <class Map>
void ForgetRunOut(Map& windows, std::int64_t now) {
  // The newest time is at the back, so once that has run out the whole window has. Empty windows
  // come from lookups that created an entry but counted nothing.
  std::erase_if(windows, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back() <= now - 60;
  });
}

}  // namespace

// Needs the mutex held. A refused post isn't added to the window, so retrying doesn't lengthen the
// wait.
void PushRelay::CheckRate(const std::string& sender, std::int64_t now) {
  auto& posts = _recentPosts[sender];
  if (!HasRoom(posts, _backend.Config().pushPerMinute, now)) {
    throw ApiError(429, ErrorCode::RateLimited, "too many notifications; wait a minute");
  }
  posts.push_back(now);
}

bool PushRelay::TakeReceiverRate(const std::string& sender, const std::string& receiver,
                                 std::int64_t now) {
  const auto& config = _backend.Config();
  auto& between = _recentBetween[{sender, receiver}];
  auto& received = _recentReceived[receiver];
  // Both windows are tested before either is charged, so a notification refused by one limit uses
  // up nothing of the other.
  if (!HasRoom(between, config.pushPerReceiverPerSender, now) ||
      !HasRoom(received, config.pushPerReceiver, now))
    return false;
  between.push_back(now);
  received.push_back(now);
  return true;
}

void PushRelay::Sweep(std::int64_t now) {
  // The sweep walks every map, so it runs at most once a minute however many posts come in.
  if (now - _lastSweep < 60) return;
  _lastSweep = now;
  ForgetRunOut(_recentPosts, now);
  ForgetRunOut(_recentReceived, now);
  ForgetRunOut(_recentBetween, now);
  std::erase_if(_kept, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back().expires <= now;
  });
}

bool PushRelay::Deliver(const std::string& receiver, const std::string& text, std::int64_t now) {
  bool sent = false;
  for (auto& [id, conn] : _connections) {
    if (conn.playerId != receiver) continue;
    conn.send(text);
    sent = true;
  }
  if (sent) return true;
  auto& kept = _kept[receiver];
  // Expired entries go first, then the oldest live ones until there is room: with a limit of 3 and
  // three live entries, the oldest is dropped and the new one becomes the third.
  while (!kept.empty() &&
         (kept.front().expires <= now || kept.size() >= _backend.Config().pushKeepCount)) {
    kept.pop_front();
  }
  kept.push_back(Kept{now + _backend.Config().pushKeepSeconds, text});
  return false;
}

json PushRelay::Post(const std::string& sender, const json& body) {
  const auto& config = _backend.Config();
  json contents = body.contains("contents") ? body.at("contents") : json::object();
  json data = body.contains("data") ? body.at("data") : json::object();
  if (!contents.is_object() || !data.is_object()) {
    throw ApiError(400, ErrorCode::InvalidRequest, "contents and data must be objects");
  }
  for (const auto& [lang, text] : contents.items()) {
    if (!text.is_string())
      throw ApiError(400, ErrorCode::InvalidRequest, "contents maps a language to a text");
  }
  // Measured on the serialised JSON, so even two empty objects count 2 bytes each.
  if (contents.dump().size() + data.dump().size() > config.pushMaxBytes) {
    throw ApiError(
        400, ErrorCode::ValueTooLarge,
        "the notification is larger than " + std::to_string(config.pushMaxBytes) + " bytes");
  }
  auto ids = body.find("include_player_ids");
  if (ids == body.end() || !ids->is_array() || ids->empty() || ids->size() > 20) {
    throw ApiError(400, ErrorCode::InvalidRequest, "include_player_ids must list 1 to 20 push ids");
  }
  std::set<std::string> receivers;  // a player named twice gets it once
  int dropped = 0;
  for (const auto& id : *ids) {
    if (!id.is_string() || id.get_ref<const std::string&>().size() > 64) {
      throw ApiError(400, ErrorCode::InvalidRequest, "push ids are texts");
    }
    backend::CheckIdentifier(id.get_ref<const std::string&>(), "a push id");
    auto owner = _backend.Store().PushIdOwner(id.get<std::string>());
    // Only friends of the sender can be reached; the rest are dropped without saying why.
    if (owner && *owner != sender && _backend.Store().IsFriend(sender, *owner)) {
      receivers.insert(*owner);
    } else {
      // Counts unknown ids, the sender's own and those of non-friends alike. A friend listed twice
      // is neither dropped nor sent to twice: two ids of one friend and one stranger's id give one
      // receiver and one dropped.
      ++dropped;
    }
  }
  std::int64_t now = _backend.Now();
  std::string notificationId = backend::RandomHex(8);
  std::string text = json{{"type", "notification"}, {"id", notificationId}, {"from", sender},
                          {"contents", contents},   {"data", data},         {"sent", now}}
                         .dump(-1, ' ', false, json::error_handler_t::replace);
  int delivered = 0, kept = 0, limited = 0;
  // Taken after the store lookups, so they don't hold up other senders. CheckRate throws before
  // any receiver is charged or sent to.
  std::lock_guard lock(_mutex);
  Sweep(now);
  CheckRate(sender, now);
  for (const auto& r : receivers) {
    if (!TakeReceiverRate(sender, r, now)) {
      ++limited;
    } else {
      (Deliver(r, text, now) ? delivered : kept)++;
    }
  }
  return {{"id", notificationId},
          {"delivered", delivered},
          {"kept", kept},
          {"dropped", dropped},
          {"limited", limited}};
}

std::vector<backend::Route> PushRelay::Routes() {
  std::vector<backend::Route> routes;
  routes.push_back({"POST", "/push/register",
                    _backend.Authed([this](const std::string& me, const json&, const HttpRequest&) {
                      return json{{"pushId", _backend.Store().PushId(me, backend::RandomHex(16))}};
                    })});
  routes.push_back({"POST", "/push/notifications",
                    _backend.Authed([this](const std::string& me, const json& body,
                                           const HttpRequest&) { return Post(me, body); })});
  return routes;
}

}  // namespace server::push
