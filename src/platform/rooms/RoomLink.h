#pragma once

// The I/O side of the room client: one WebSocket at a time on the client's own network
// thread. It answers nothing itself; it decodes what arrives and hands it over on that thread,
// keeps the link alive with pings and measures the round trip and the server's clock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "platform/rooms/Limits.h"
#include "platform/rooms/Messages.h"
#include "platform/rooms/RoomTypes.h"

namespace platform::rooms {

struct LinkSettings {
  double pingIntervalSeconds = 1.0;
  double timeoutSeconds = 10.0;  // silence from the server that ends the link
  double connectTimeoutSeconds = 5.0;
  std::size_t maxQueuedBytes = 4 * 1024 * 1024;
  std::size_t maxMessageBytes = kMaxServerMessageBytes;
  // PEM file of the authorities a wss:// server's certificate must chain to; empty:
  // VELMORA_CA_FILE, else the system's. Certificates are always verified.
  std::string caBundleFile;
};

struct LinkItem {
  std::uint64_t generation;  // which Open() it belongs to
  std::variant<ServerMessage, DisconnectCause> what;
};

class RoomLink {
 public:
  // onItem runs on the network thread, once per item, in order.
  RoomLink(LinkSettings settings, std::function<void(LinkItem)> onItem);
  ~RoomLink();
  RoomLink(const RoomLink&) = delete;
  RoomLink& operator=(const RoomLink&) = delete;

  // Opens a link to ws://host:port/path (wss:// when secure), replacing any earlier one;
  // returns its generation.
  std::uint64_t Open(const std::string& host, const std::string& port, const std::string& target,
                     const std::string& ticket, bool secure = false);
  // Sends on the current link (dropped when there is none).
  void Send(std::string bytes);
  // Closes the current link with a normal close; nothing more is reported for it.
  void Close();

  int roundTripMs() const { return _rttMs.load(); }
  // Client-clock milliseconds of the last message from the server; 0 before any.
  std::int64_t lastReceivedMs() const { return _lastReceivedMs.load(); }
  // The server's clock now, estimated from the last answer; 0 before any.
  std::int64_t serverNowMs() const;
  std::int64_t NowMs() const;

  struct Connection;

 private:
  template <class Socket>
  friend struct LinkOver;
  std::shared_ptr<Connection> MakeConnection(std::uint64_t generation, bool secure);
  void Push(std::uint64_t generation, std::variant<ServerMessage, DisconnectCause> what);

  LinkSettings _settings;
  std::function<void(LinkItem)> _onItem;
  struct Io;
  std::unique_ptr<Io> _io;
  std::shared_ptr<Connection> _current;  // touched on the network thread only
  std::atomic<std::uint64_t> _generation{0};
  std::atomic<int> _rttMs{0};
  std::atomic<std::int64_t> _lastReceivedMs{0};
  std::atomic<std::int64_t> _serverOffsetMs{0};
  std::atomic<bool> _haveServerTime{false};
};

}  // namespace platform::rooms
