/*
 * Keeps handlers in tables keyed by path, then by method, and picks one for each request.
 * Registration throws on a duplicate, so a clash shows at once. Handle finds the path through
 * Match, then the method, and turns a miss or an exception into a JSON error. Nothing here locks,
 * so registration must be over before lookups begin.
 */
#include "server/net/Router.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace server::net {

namespace {
bool IsPrefixPattern(const std::string& path) {
  return path.size() >= 2 && path.compare(path.size() - 2, 2, "/*") == 0;
}
}  // namespace

HttpResponse JsonError(int status, const std::string& text) {
  HttpResponse r;
  r.status = status;
  r.body = nlohmann::json{{"error", text}}.dump();
  return r;
}

void Router::Add(const std::string& method, const std::string& path, HttpHandler handler) {
  if (path.empty() || path[0] != '/')
    throw std::invalid_argument("route must start with /: " + path);
  PathRoutes* routes = nullptr;
  if (IsPrefixPattern(path)) {
    const std::string prefix = path.substr(0, path.size() - 1);  // keeps the slash
    auto it = std::find_if(_prefixes.begin(), _prefixes.end(),
                           [&](const auto& p) { return p.first == prefix; });
    if (it == _prefixes.end()) {
      _prefixes.emplace_back(prefix, PathRoutes{});
      std::stable_sort(_prefixes.begin(), _prefixes.end(), [](const auto& a, const auto& b) {
        return a.first.size() > b.first.size();
      });
      // Sorting moved the elements, so the new entry has to be found again.
      it = std::find_if(_prefixes.begin(), _prefixes.end(),
                        [&](const auto& p) { return p.first == prefix; });
    }
    routes = &it->second;
  } else {
    routes = &_exact[path];
  }
  if (!routes->byMethod.emplace(method, std::move(handler)).second) {
    throw std::invalid_argument("route registered twice: " + method + " " + path);
  }
}

void Router::AddWebSocket(const std::string& path, WebSocketEndpoint endpoint) {
  if (!_sockets.emplace(path, std::move(endpoint)).second) {
    throw std::invalid_argument("websocket endpoint registered twice: " + path);
  }
}

void Router::Every(double periodSeconds, std::function<void()> task) {
  // Written as a negation so that NaN is refused too.
  if (!(periodSeconds > 0)) throw std::invalid_argument("a periodic task needs a period above 0");
  _tasks.push_back({periodSeconds, std::move(task)});
}

const Router::PathRoutes* Router::Match(const std::string& path) const {
  if (auto it = _exact.find(path); it != _exact.end()) return &it->second;
  for (const auto& [prefix, routes] : _prefixes) {
    if (path.compare(0, prefix.size(), prefix) == 0) return &routes;
  }
  return nullptr;
}

HttpResponse Router::Handle(const HttpRequest& request) const {
  const PathRoutes* routes = Match(request.path);
  if (!routes) return JsonError(404, "not found");
  auto it = routes->byMethod.find(request.method);
  if (it == routes->byMethod.end()) {
    HttpResponse r = JsonError(405, "method not allowed");
    std::string allow;
    // The map keeps the methods sorted: GET and POST give "GET, POST".
    for (const auto& [method, _] : routes->byMethod) allow += (allow.empty() ? "" : ", ") + method;
    r.headers["Allow"] = allow;
    return r;
  }
  // The client gets only a plain 500; the exception's text goes to the log.
  try {
    return it->second(request);
  } catch (const std::exception& e) {
    platform::Log::Error("http: " + request.method + " " + request.path + " failed: " + e.what());
  } catch (...) {
    platform::Log::Error("http: " + request.method + " " + request.path + " failed");
  }
  return JsonError(500, "internal error");
}

const WebSocketEndpoint* Router::FindWebSocket(const std::string& path) const {
  auto it = _sockets.find(path);
  return it == _sockets.end() ? nullptr : &it->second;
}

}  // namespace server::net
