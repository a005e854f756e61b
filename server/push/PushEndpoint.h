#pragma once

#include "server/backend/BackendService.h"
#include "server/net/WebSocket.h"
#include "server/push/PushRelay.h"

namespace server::push {

// The /push WebSocket: a client opens it with its session ticket (query "ticket" or an
// Authorization header) and then only listens; the relay writes a hello with its push id and
// every notification for it. Anything the client sends is ignored.
net::WebSocketEndpoint MakePushEndpoint(backend::BackendService& backend, PushRelay& relay);

}  // namespace server::push
