#pragma once

#include "server/net/ServiceContext.h"

namespace server::backend {

// Joins the game backend and the push relay to the server: opens the store named by
// context.store (migrating it), loads the backend configuration file (context.backendConfig,
// the built-in defaults when empty), registers the HTTP routes and the /push WebSocket
// endpoint, and installs the ticket verifier. Throws with a clear message when the store or
// the file can't be opened. Defined with the push relay (library velmora_server_push), the
// one piece that knows both.
void Install(ServiceContext& context);

}  // namespace server::backend
