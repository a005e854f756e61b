#pragma once

#include <memory>
#include <string>

#include "server/app/ServerOptions.h"
#include "server/net/Listener.h"
#include "server/net/Router.h"

namespace server::app {

// The whole server of one process: the services registered on one router behind one
// listener. Services join in the constructor; Start opens the port.
class Wiring {
 public:
  explicit Wiring(const ServerOptions& options);
  ~Wiring();
  void Start();
  void Stop();
  unsigned short port() const { return _listener->port(); }
  // How clients reach this server: --public-address, or what it listens on.
  std::string PublicAddress() const;

 private:
  struct Services;
  ServerOptions _options;
  net::Router _router;
  std::unique_ptr<Services> _services;
  std::unique_ptr<net::Listener> _listener;
};

}  // namespace server::app
