/*
 * Builds the room service, registers it on the router and, when the store is PostgreSQL, joins it
 * to a directory shared with other nodes. Two router timers then drive that directory: one flushes
 * it, the other beats and has the service announce its rooms when the beat asks for it.
 */
#include "server/rooms/Install.h"

#include "platform/Log.h"
#include "server/rooms/SqlDirectory.h"
#include "server/store/PostgresStore.h"

namespace server::rooms {

namespace {

constexpr double kFlushSeconds = 0.2, kBeatSeconds = 2;

// Nodes over one PostgreSQL database share a directory of their rooms; a node alone (SQLite)
// needs none.
std::shared_ptr<SqlDirectory> SharedDirectory(const ServiceContext& context) {
  if (context.store.kind != StoreAddress::Kind::Postgres) return nullptr;
  store::PostgresOptions options;
  options.conninfo = context.store.location;
  options.connections = 4;
  // Copied into the callback, so the directory doesn't depend on the context's lifetime and asks
  // for the address at each call.
  auto address = context.address;
  return std::make_shared<SqlDirectory>(store::OpenPostgresPool(options),
                                        [address] { return address() + "/rooms"; });
}

}  // namespace

std::shared_ptr<RoomService> Install(ServiceContext& context, RoomConfig config) {
  if (!context.verifier) {
    platform::Log::Warning("rooms: no ticket verifier: room connections are refused");
  }
  auto directory = SharedDirectory(context);
  auto service = directory ? std::make_shared<RoomService>(config, context.verifier, directory)
                           : std::make_shared<RoomService>(config, context.verifier);
  service->Register(context.router);
  if (directory) {
    context.router.Every(kFlushSeconds, [directory] { directory->Flush(); });
    // The weak pointer keeps the timer from holding the service alive; once it is gone, a beat
    // announces nothing.
    context.router.Every(kBeatSeconds, [directory, weak = std::weak_ptr(service)] {
      if (!directory->Beat()) return;
      if (auto rooms = weak.lock()) rooms->Announce();
    });
  }
  return service;
}

}  // namespace server::rooms
