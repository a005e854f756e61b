#include "server/rooms/Install.h"

#include "platform/Log.h"

namespace server::rooms {

std::shared_ptr<RoomService> Install(ServiceContext& context, RoomConfig config) {
  if (!context.verifier) {
    platform::Log::Warning("rooms: no ticket verifier: room connections are refused");
  }
  auto service = std::make_shared<RoomService>(config, context.verifier);
  service->Register(context.router);
  return service;
}

}  // namespace server::rooms
