#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rooms/Limits.h"
#include "platform/rooms/Messages.h"

namespace server::rooms {

namespace proto = platform::rooms;

// Bounds of the room service on one node; every one is configurable, and the protocol's
// numbers (platform/rooms/Limits.h) are the defaults.
struct RoomConfig {
  std::size_t maxRooms = 10000;
  std::uint8_t maxPlayersPerRoom = proto::kMaxPlayersPerRoom;  // also what a room asking 0 gets
  std::size_t maxCachedEvents = proto::kMaxCachedEvents;       // later ones relayed but not cached
  std::size_t maxPropertiesBytes = proto::kMaxPropertiesBytes;
  std::size_t maxNameBytes = proto::kMaxNameBytes;  // room names, nick names, remote call names
  std::int32_t maxPlayerTtlMs = proto::kMaxPlayerTtlMs;  // also what -1 (forever) is held to
  std::int32_t maxEmptyRoomTtlMs = proto::kMaxEmptyRoomTtlMs;
  double heartbeatSeconds = proto::kHeartbeatSeconds;
  double joinAttemptsPerSecond = proto::kJoinAttemptsPerSecond;  // per player
  double joinAttemptBurst = proto::kJoinAttemptBurst;
  // Per source address: many players may share one, a sweeping machine is still slowed.
  double joinAttemptsPerAddressPerSecond = proto::kJoinAttemptsPerAddressPerSecond;
  double joinAttemptBurstPerAddress = proto::kJoinAttemptBurstPerAddress;
};

// A property table's size as maxPropertiesBytes counts it: keys and values.
inline std::size_t PropertiesBytes(const proto::Properties& table) {
  std::size_t n = 0;
  for (const auto& [key, value] : table) n += key.size() + value.size();
  return n;
}

}  // namespace server::rooms
