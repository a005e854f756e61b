#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/http/HttpTypes.h"
#include "server/net/WebSocket.h"

namespace server::net {

// A task the listener runs on its worker threads every periodSeconds while it runs, first one
// period after it starts. Runs of one task never overlap.
struct PeriodicTask {
  double periodSeconds = 1;
  std::function<void()> run;
};

// Where requests go: HTTP routes by method and path, WebSocket endpoints by path, and the
// periodic tasks of the services. Everything is registered before the listener starts;
// afterwards the router is only read, from any thread.
class Router {
 public:
  // An exact path ("/login"). A path ending in "/*" matches everything below it
  // ("/friends/*" takes "/friends/a/b"); the longest such prefix wins over shorter ones, and an
  // exact path wins over any prefix. Registering the same method and path twice throws.
  void Add(const std::string& method, const std::string& path, HttpHandler handler);
  void Get(const std::string& path, HttpHandler h) { Add("GET", path, std::move(h)); }
  void Post(const std::string& path, HttpHandler h) { Add("POST", path, std::move(h)); }

  // A WebSocket endpoint at an exact path ("/rooms", "/push"). Throws on a duplicate.
  void AddWebSocket(const std::string& path, WebSocketEndpoint endpoint);

  // A task of the listener's own timers: services keep no threads of their own.
  void Every(double periodSeconds, std::function<void()> task);
  const std::vector<PeriodicTask>& tasks() const { return _tasks; }

  // Answers a request: the handler's response, 404 for an unknown path, 405 (with Allow) for a
  // known path and another method, 500 when the handler throws.
  HttpResponse Handle(const HttpRequest& request) const;
  // The endpoint for an upgrade to this path, or null.
  const WebSocketEndpoint* FindWebSocket(const std::string& path) const;

 private:
  struct PathRoutes {
    std::map<std::string, HttpHandler> byMethod;
  };
  const PathRoutes* Match(const std::string& path) const;

  std::map<std::string, PathRoutes> _exact;
  std::vector<std::pair<std::string, PathRoutes>> _prefixes;  // longest first
  std::map<std::string, WebSocketEndpoint> _sockets;
  std::vector<PeriodicTask> _tasks;
};

// A JSON error body {"error": text} with the given status.
HttpResponse JsonError(int status, const std::string& text);

}  // namespace server::net
