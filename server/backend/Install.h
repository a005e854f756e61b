#pragma once

#include <memory>
#include <vector>

#include "server/backend/BackendService.h"
#include "server/net/ServiceContext.h"

namespace server::backend {

// Joins the game backend to the server: opens the store named by context.store (migrating it),
// loads the backend configuration file (context.backendConfig, the built-in defaults when
// empty), registers the HTTP routes and installs the ticket verifier. Returns the service for
// the ones built on it (the push relay). Throws with a clear message when the store or the
// file can't be opened.
std::shared_ptr<BackendService> Install(ServiceContext& context);

// Registers routes on the router; each handler holds keepAlive (what owns the routes' service)
// for as long as the router lives.
void AddRoutes(net::Router& router, std::vector<Route> routes, std::shared_ptr<void> keepAlive);

}  // namespace server::backend
