#pragma once

#include <cstddef>
#include <cstdint>

namespace server::rooms {

// Bounds of the room service on one node; every one is configurable.
struct RoomConfig {
  std::size_t maxRooms = 10000;
  std::uint8_t maxPlayersPerRoom = 16;          // also what a room asking for 0 gets
  std::size_t maxCachedEvents = 1000;           // per room; later ones are relayed but not cached
  std::size_t maxPropertiesBytes = 16 * 1024;   // one player's table, or a room's, keys and values
  std::size_t maxNameBytes = 64;                // room names, nick names, remote call names
  std::int32_t maxPlayerTtlMs = 5 * 60 * 1000;  // also what -1 (forever) is held to
  std::int32_t maxEmptyRoomTtlMs = 5 * 60 * 1000;
  double heartbeatSeconds = 1.0;       // clients tell a dead link within 5 s from these
  double joinAttemptsPerSecond = 0.5;  // joins by name and rejoins, per connection
  double joinAttemptBurst = 10;
};

}  // namespace server::rooms
