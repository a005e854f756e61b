#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rooms/Messages.h"

namespace server::rooms {

// What the directory keeps of one room.
struct RoomListing {
  std::string version, name;
  std::int64_t createdMs = 0;  // wall clock: random joins take the oldest room of any node
  std::uint8_t maxPlayers = 0;
  std::size_t seats = 0;  // inactive seats count, as they do for a full room
  bool isOpen = true, isVisible = true;
  platform::rooms::Properties lobby;  // the lobby-listed properties and their values
};

// Whether a room with these lobby-listed values takes a random join with these wishes: each
// wish names a listed property and its value.
inline bool LobbyMatches(const platform::rooms::Properties& lobby,
                         const platform::rooms::Properties& expected) {
  for (const auto& [key, value] : expected) {
    auto it = lobby.find(key);
    if (it == lobby.end() || it->second != value) return false;
  }
  return true;
}

// Where a room held by another node is.
struct RoomLocation {
  std::string name;
  std::string url;  // the node's address for clients
  std::int64_t createdMs = 0;
};

// The rooms of every node of a deployment, so that a join reaches the node holding its room
// wherever its client connected. This default is one node alone: nothing elsewhere, every
// name free. The calls that find or claim may block (the directory is a database); the ones
// that tell return at once.
class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // Whether other nodes exist to ask: without, nothing below needs calling.
  virtual bool Shared() const { return false; }
  // Takes a new room's name for this node; false when a live node (this one too) holds it.
  virtual bool Claim(const RoomListing&) { return true; }
  // The room of that name on another live node.
  virtual std::optional<RoomLocation> Find(const std::string& /*version*/,
                                           const std::string& /*name*/) {
    return std::nullopt;
  }
  // The oldest open, visible, not full room on another live node that a random join with
  // these wishes may take (maxPlayers 0: any size).
  virtual std::optional<RoomLocation> FindRandom(const std::string& /*version*/,
                                                 const platform::rooms::Properties& /*expected*/,
                                                 std::uint8_t /*maxPlayers*/) {
    return std::nullopt;
  }
  // A room's seats or flags changed, or it went.
  virtual void Changed(const RoomListing&) {}
  virtual void Gone(const std::string& /*version*/, const std::string& /*name*/) {}
};

}  // namespace server::rooms
