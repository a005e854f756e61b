#pragma once

#include <memory>

#include "server/backend/BackendService.h"
#include "server/net/ServiceContext.h"

namespace server::push {

// Joins the push relay to the server, over the backend's accounts and friends: its HTTP routes
// and the /push WebSocket endpoint. The relay also tells the backend who is connected.
void Install(ServiceContext& context, std::shared_ptr<backend::BackendService> backend);

}  // namespace server::push
