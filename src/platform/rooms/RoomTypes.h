#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/Messages.h"

namespace platform::rooms {

// Why the link to the room service ended.
enum class DisconnectCause : int {
  None = 0,
  ConnectFailed = 1,          // no server at the address, or the upgrade failed
  InvalidAuthentication = 2,  // the ticket was refused
  ClientTimeout = 4,          // nothing heard from the server for too long
  ServerKick = 5,             // the server closed the link: a limit broken or a malformed message
  ServerShutdown = 6,
  ConnectionLost = 7,  // the link broke without a word
  Replaced = 9,        // the same player connected again elsewhere and took the seat
  ClientRequest = 13,  // Disconnect() was called
};
const char* ToString(DisconnectCause cause);

struct RoomPlayer {
  std::int32_t actorNumber = 0;
  std::string userId;
  std::string nickName;
  bool isInactive = false;  // kept for the player time-to-live; may rejoin
  bool isLocal = false;
  Properties customProperties;
};

struct RoomInfo {
  std::string name;
  RoomOptions options;
  std::int32_t masterClientId = 0;
  std::map<std::int32_t, RoomPlayer> players;  // inactive players included, by actor number
  const RoomPlayer* Find(std::int32_t actor) const {
    auto it = players.find(actor);
    return it == players.end() ? nullptr : &it->second;
  }
  int playerCount() const { return static_cast<int>(players.size()); }
};

struct RaiseEventOptions {
  Receivers receivers = Receivers::Others;
  std::vector<std::int32_t> targetActors;  // with Receivers::Targets
  EventCaching caching = EventCaching::DoNotCache;
};

// What the room client reports, always on the main thread. Every method does nothing unless
// overridden.
class RoomCallbacks {
 public:
  virtual ~RoomCallbacks() = default;
  // Connected and ready for the lobby and matchmaking: after connecting, and again after
  // leaving a room.
  virtual void OnConnected() {}
  virtual void OnDisconnected(DisconnectCause) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnCreatedRoom() {}  // followed by OnJoinedRoom
  virtual void OnCreateRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {
  }  // by name and rejoin
  virtual void OnJoinRandomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  // A new player, or an inactive one back.
  virtual void OnPlayerEntered(const RoomPlayer&) {}
  // Twice for a player who went inactive: first with isInactive set while still listed, then
  // when the time-to-live ended and the player is no longer listed.
  virtual void OnPlayerLeft(const RoomPlayer&) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
  virtual void OnPlayerPropertiesUpdate(const RoomPlayer&, const Properties& /*changed*/) {}
  virtual void OnRoomFlagsChanged(bool /*isOpen*/, bool /*isVisible*/) {}
  virtual void OnEvent(std::uint8_t /*code*/, const std::optional<std::string>& /*content*/,
                       std::int32_t /*sender*/) {}
  virtual void OnRemoteCall(const std::string& /*method*/, const std::vector<std::string>& /*args*/,
                            std::int32_t /*sender*/) {}
};

}  // namespace platform::rooms
