/*
 * Turns session tickets into players and wraps route bodies so that failures become HTTP replies.
 * Routes collects the three route groups; Dispatch picks a route by path and method, and a handler
 * made by Json or Authed runs inside Guarded. Authed goes through Authenticate to PlayerOf, which
 * asks the session cache first and the store second, both by the ticket's hash. Verify runs the
 * same lookup but answers with an empty optional instead of an exception.
 */
#include "server/backend/BackendService.h"

#include <chrono>

#include "platform/Log.h"
#include "server/backend/ApiError.h"
#include "server/backend/Tickets.h"

namespace server::backend {

using nlohmann::json;

std::int64_t SystemUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The store is held by reference and must outlive the service.
BackendService::BackendService(store::Store& store, BackendConfig config, UnixClock clock)
    : _store(store), _config(std::move(config)), _clock(std::move(clock)) {}

// Handlers made by Authed capture this, so the service must outlive the routes returned here.
std::vector<Route> BackendService::Routes() {
  std::vector<Route> routes;
  AddAccountRoutes(routes);
  AddDataRoutes(routes);
  AddSocialRoutes(routes);
  return routes;
}

namespace {

// Refuses text that can't be a ticket before it costs a hash and a store query. Upper-case hex
// digits are refused too.
bool IsTicketShaped(const std::string& t) {
  if (t.size() != 64) return false;
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string TicketOf(const HttpRequest& request) {
  if (auto auth = request.Header("authorization")) {
    const std::string prefix = "Bearer ";
    // rfind with position 0 tests only the start of the header. Another scheme, or "bearer" in
    // lower case, falls through to the ticket header.
    if (auth->rfind(prefix, 0) == 0) return auth->substr(prefix.size());
  }
  if (auto t = request.Header("x-session-ticket")) return *t;
  return "";
}

}  // namespace

std::optional<std::string> BackendService::PlayerOf(const std::string& ticket) {
  const std::string hash = Sha256Hex(ticket);
  const std::int64_t now = Now();
  if (auto player = _sessions.Find(hash, now)) return player;
  auto session = _store.FindSession(hash, now);
  if (!session) return std::nullopt;
  // Keeps the store's own expiry, so using a ticket doesn't extend its session.
  _sessions.Keep(hash, session->playerId, session->expiresAt, now);
  return session->playerId;
}

std::optional<std::string> BackendService::Verify(const std::string& ticket) {
  if (!IsTicketShaped(ticket)) return std::nullopt;
  // A store failure is logged and counts as not verified; the caller can't tell it from a bad
  // ticket.
  try {
    return PlayerOf(ticket);
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("backend: ticket check failed: ") + e.what());
    return std::nullopt;
  }
}

std::string BackendService::Authenticate(const HttpRequest& request) {
  std::string ticket = TicketOf(request);
  if (ticket.empty())
    throw ApiError(401, ErrorCode::NotAuthenticated, "a session ticket is required");
  if (!IsTicketShaped(ticket))
    throw ApiError(401, ErrorCode::NotAuthenticated, "the session ticket is not valid");
  // A store failure is not caught here. Under Authed it reaches Guarded and becomes a 500, so the
  // client isn't told that its ticket is bad.
  auto player = PlayerOf(ticket);
  if (!player)
    throw ApiError(401, ErrorCode::NotAuthenticated, "the session ticket is unknown or expired");
  return *player;
}

bool BackendService::IsOnline(const std::string& playerId, const store::UserData& publicData) {
  auto it = publicData.find("isOnline");
  if (it == publicData.end() || it->second.value != "true") return false;
  // A live connection confirms the flag whatever its age. Without one the flag must be recent: at
  // the default of 900 seconds, a flag set 899 seconds ago still counts and one set 900 seconds
  // ago doesn't.
  if (_presence && _presence->IsConnected(playerId)) return true;
  return Now() - it->second.updated < _config.presenceSeconds;
}

void BackendService::ConnectionClosed(const std::string& playerId) {
  try {
    // Stored as public, because lookups of another player's data ask for public keys only.
    _store.SetUserData(playerId, "isOnline", "false", true, Now());
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("backend: presence update failed: ") + e.what());
  }
}

// Also serves as the check that a name is known. A weekly statistic moves to a new version when
// the week turns, so its board starts afresh without a delete; the others stay at version 0.
std::int64_t BackendService::StatisticVersion(const std::string& name) const {
  auto it = _config.statistics.find(name);
  if (it == _config.statistics.end())
    throw ApiError(400, ErrorCode::UnknownStatistic, "unknown statistic '" + name + "'");
  return it->second.reset == StatisticReset::Weekly ? WeekNumber(Now()) : 0;
}

namespace {

// Every route's failures end here: a clear 4xx for the caller's mistakes, a logged 500 for
// ours, never an exception into the listener.
HttpHandler Guarded(std::function<json(const HttpRequest&)> fn) {
  return [fn = std::move(fn)](const HttpRequest& request) -> HttpResponse {
    // The json handler must stand before the std::exception one, its base class, or malformed
    // input would be answered with a 500. A json error thrown inside the route body also counts as
    // the caller's mistake. For a 500 the details go to the log and not to the client.
    try {
      if (request.body.size() > kMaxBodyBytes) {
        return ErrorResponse(413, ErrorCode::BodyTooLarge,
                             "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
      }
      return JsonResponse(fn(request));
    } catch (const ApiError& e) {
      return ErrorResponse(e.status, e.code, e.what());
    } catch (const json::exception& e) {
      return ErrorResponse(400, ErrorCode::InvalidRequest,
                           std::string("malformed request: ") + e.what());
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("backend: ") + request.path + ": " + e.what());
      return ErrorResponse(500, ErrorCode::Internal, "the service failed; try again");
    }
  };
}

}  // namespace

HttpHandler BackendService::Json(JsonHandler fn) {
  return Guarded(
      [fn = std::move(fn)](const HttpRequest& request) { return fn(request, ParseBody(request)); });
}

HttpHandler BackendService::Authed(PlayerHandler fn) {
  return Guarded([this, fn = std::move(fn)](const HttpRequest& request) {
    // Comes before parsing, so a caller without a valid ticket gets a 401 even when the body is
    // malformed.
    std::string player = Authenticate(request);
    return fn(player, ParseBody(request), request);
  });
}

HttpResponse Dispatch(const std::vector<Route>& routes, const HttpRequest& request) {
  bool pathKnown = false;
  for (const auto& route : routes) {
    // A path match with the wrong method doesn't end the search, since a later route may serve the
    // same path with the right one.
    if (route.path != request.path) continue;
    pathKnown = true;
    if (route.method == request.method) return route.handler(request);
  }
  if (pathKnown)
    return ErrorResponse(405, ErrorCode::MethodNotAllowed,
                         request.method + " is not allowed on " + request.path);
  return ErrorResponse(404, ErrorCode::RouteNotFound, "no route " + request.path);
}

}  // namespace server::backend
