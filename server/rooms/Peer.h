#pragma once

#include <memory>
#include <string>

#include "server/net/WebSocket.h"

namespace server::rooms {

class Room;

// One authenticated connection of the room service. Only its own connection's calls touch
// the fields below (they never overlap), so they need no lock; the room it is in checks that
// a seat is still this peer's before acting for it.
struct Peer {
  Peer(std::shared_ptr<net::WebSocketConnection> c, std::string user, std::string version)
      : connection(std::move(c)), userId(std::move(user)), appVersion(std::move(version)) {}

  bool Send(std::string bytes) const { return connection->Send(std::move(bytes), true); }

  const std::shared_ptr<net::WebSocketConnection> connection;
  const std::string userId;      // from the ticket; never from the client's messages
  const std::string appVersion;  // players of different versions never meet
  std::string nick;
  bool inLobby = false;
  std::shared_ptr<Room> room;
  std::int32_t actor = 0;
};

}  // namespace server::rooms
