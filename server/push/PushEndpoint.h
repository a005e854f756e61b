#pragma once

#include "server/backend/BackendService.h"
#include "server/net/Router.h"
#include "server/net/WebSocket.h"
#include "server/push/PushRelay.h"

namespace server::push {

// The /push WebSocket: a client opens it with its session ticket (query "ticket" or an
// Authorization header) and then only listens; the relay writes a hello with its push id and
// every notification for it. Anything the client sends is ignored.
net::WebSocketEndpoint MakePushEndpoint(backend::BackendService& backend, PushRelay& relay);

// Registers the relay's routes and the /push endpoint; each handler holds keepAlive (what owns
// the relay) for as long as the router lives. Returns the route count.
std::size_t RegisterPush(net::Router& router, backend::BackendService& backend, PushRelay& relay,
                         std::shared_ptr<void> keepAlive = {});

// Registers every backend and push route and the /push endpoint, as RegisterPush does.
std::size_t RegisterAll(net::Router& router, backend::BackendService& backend, PushRelay& relay,
                        std::shared_ptr<void> keepAlive = {});

}  // namespace server::push
