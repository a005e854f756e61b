#pragma once

#include <cstddef>
#include <memory>

#include "server/net/Limits.h"
#include "server/net/Router.h"

namespace server::net {

// The one port of the server: HTTP requests go to the router's routes, WebSocket upgrades to
// its endpoints by path. Optional TLS; every connection bounded by the limits. Each connection
// lives on one single-threaded loop: plain HTTP ones on loops that run their routes in place,
// WebSockets on event loops of their own; what may block off those loops runs on a pool of
// worker threads.
class Listener {
 public:
  // The router must outlive the listener and not change once Start has run.
  Listener(ListenerConfig config, const Router& router);
  ~Listener();  // stops
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds and starts the threads; throws std::runtime_error when the address can't be bound or
  // the certificate can't be loaded.
  void Start();
  // Stops accepting, closes every connection (WebSocket peers get "going away"), waits briefly
  // for them to finish, then ends the threads. Every endpoint handler has had OnClose when it
  // returns. Idempotent.
  void Stop();

  unsigned short port() const;  // the bound port, once started
  std::size_t connectionCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace server::net
