#pragma once

#include <memory>

#include "server/net/ServiceContext.h"
#include "server/rooms/RoomConfig.h"
#include "server/rooms/RoomService.h"

namespace server::rooms {

// Joins the room service to the server: the /rooms endpoint, whose connections show a ticket
// that context.verifier knows, and its timers. The service must outlive the listener.
std::shared_ptr<RoomService> Install(ServiceContext& context, RoomConfig config);

}  // namespace server::rooms
