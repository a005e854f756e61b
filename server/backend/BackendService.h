#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/auth/SessionVerifier.h"
#include "server/backend/BackendConfig.h"
#include "server/backend/SessionCache.h"
#include "server/http/HttpTypes.h"
#include "server/net/Limits.h"
#include "server/store/Store.h"

namespace server::backend {

// Who holds a live push connection; the push relay answers, the default says nobody.
class PresenceSource {
 public:
  virtual ~PresenceSource() = default;
  virtual bool IsConnected(const std::string& playerId) const = 0;
};

struct Route {
  std::string method;
  std::string path;
  HttpHandler handler;
};

// Seconds since the epoch; tests install their own.
using UnixClock = std::function<std::int64_t()>;
std::int64_t SystemUnixSeconds();

// Body size the routes accept; the listener refuses larger bodies before they arrive.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
static_assert(kMaxBodyBytes == net::Limits{}.maxHttpBodyBytes,
              "the listener's default body limit is what the routes accept");

// The game backend: accounts, sessions, user data, title data and news, statistics and
// leaderboards, friends with presence, the virtual currency and the server functions. Every
// route but login needs a session ticket and acts only for the ticket's player.
class BackendService : public SessionVerifier {
 public:
  BackendService(store::Store& store, BackendConfig config, UnixClock clock = SystemUnixSeconds);

  std::vector<Route> Routes();
  std::optional<std::string> Verify(const std::string& ticket) override;

  // The player of the request's ticket ("Authorization: Bearer T" or "X-Session-Ticket: T");
  // throws a 401 ApiError.
  std::string Authenticate(const HttpRequest& request);
  // The presence flag as friends see it.
  bool IsOnline(const std::string& playerId, const store::UserData& publicData);
  // Called by the push relay when a player's last push connection closes.
  void ConnectionClosed(const std::string& playerId);
  void SetPresenceSource(const PresenceSource* source) { _presence = source; }

  store::Store& Store() { return _store; }
  const BackendConfig& Config() const { return _config; }
  std::int64_t Now() const { return _clock(); }
  std::int64_t StatisticVersion(const std::string& name) const;

  // Wraps a route body: parses the JSON, turns ApiError and store failures into replies.
  using JsonHandler = std::function<nlohmann::json(const HttpRequest&, const nlohmann::json&)>;
  static HttpHandler Json(JsonHandler fn);
  // As Json, after authenticating: fn gets the caller's player id.
  using PlayerHandler = std::function<nlohmann::json(
      const std::string& player, const nlohmann::json& body, const HttpRequest&)>;
  HttpHandler Authed(PlayerHandler fn);

 private:
  nlohmann::json Login(const nlohmann::json& body);
  nlohmann::json LoginReply(const std::string& playerId, bool created, const std::string& ticket,
                            std::int64_t expires);
  nlohmann::json StatisticsOf(const std::string& playerId);
  nlohmann::json ProfileJson(const store::Profile& p);

  void AddAccountRoutes(std::vector<Route>& routes);
  void AddDataRoutes(std::vector<Route>& routes);
  void AddSocialRoutes(std::vector<Route>& routes);

  // The ticket's player, from the sessions seen here or the store.
  std::optional<std::string> PlayerOf(const std::string& ticket);

  store::Store& _store;
  SessionCache _sessions;
  BackendConfig _config;
  UnixClock _clock;
  const PresenceSource* _presence = nullptr;
};

// Finds the route of a request (404 for an unknown path, 405 for a known path with another
// method) and runs it. The listener's router does the same; tests call this directly.
HttpResponse Dispatch(const std::vector<Route>& routes, const HttpRequest& request);

}  // namespace server::backend
