#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "server/net/WebSocket.h"

namespace server::rooms {

class Room;
using Clock = std::chrono::steady_clock;

// One authenticated connection of the room service. Only its own connection's calls touch
// the fields below (they never overlap), so they need no lock; the room it is in checks that
// a seat is still this peer's before acting for it.
struct Peer {
  Peer(std::shared_ptr<net::WebSocketConnection> c, std::string user, std::string version)
      : connection(std::move(c)), userId(std::move(user)), appVersion(std::move(version)) {}

  // Sends a message (a frame made once may go to many peers), and notes when.
  bool Send(const net::WsFrame& frame) const {
    lastSent.store(Clock::now(), std::memory_order_relaxed);
    return connection->Send(frame);
  }
  bool Send(std::string_view bytes) const { return Send(net::WsFrame::Binary(bytes)); }

  const std::shared_ptr<net::WebSocketConnection> connection;
  const std::string userId;      // from the ticket; never from the client's messages
  const std::string appVersion;  // players of different versions never meet
  std::string nick;
  bool inLobby = false;
  std::shared_ptr<Room> room;
  std::int32_t actor = 0;
  // The heartbeat skips a peer that heard from the server within its interval.
  mutable std::atomic<Clock::time_point> lastSent{Clock::time_point{}};
};

}  // namespace server::rooms
