#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/http/HttpTypes.h"
#include "server/net/WsFrame.h"

namespace server::net {

// Close codes the listener itself uses (RFC 6455).
enum class CloseCode : std::uint16_t {
  Normal = 1000,
  GoingAway = 1001,
  ProtocolError = 1002,
  InvalidPayload = 1007,  // a text message that isn't UTF-8
  PolicyViolation = 1008,
  TooBig = 1009,
  ServerError = 1011,
  Replaced = 4001,  // the same player's newer connection took the seat
};

// One accepted WebSocket as an endpoint sees it. Thread-safe; it outlives no session: once
// closed, Send and Close do nothing.
class WebSocketConnection {
 public:
  virtual ~WebSocketConnection() = default;
  // Sends a message, from any thread: written at once when nothing waits before it, queued
  // behind what waits otherwise. A peer that lets its queue grow past the limit is dropped;
  // the return value is false then (and once the connection is closed). A frame made once may
  // go to any number of connections.
  virtual bool Send(const WsFrame& frame) = 0;
  bool Send(std::string_view payload, bool binary = true) {
    return Send(binary ? WsFrame::Binary(payload) : WsFrame::Text(payload));
  }
  virtual void Close(CloseCode code, std::string reason = {}) = 0;
  // From OnMessage only: runs work on a worker, off the connection's loop, for what may block
  // (the store). The connection's next OnMessage, and its OnClose, wait until work returns.
  // The default runs work at once.
  virtual void Defer(std::function<void()> work) { work(); }
  virtual std::uint64_t id() const = 0;
  virtual const std::string& remoteAddress() const = 0;
};

// What an endpoint keeps per connection. Calls for one connection never overlap; calls for
// different connections run in parallel on the event loops. They must not block: a slow call
// holds up every connection of its loop.
class WebSocketHandler {
 public:
  virtual ~WebSocketHandler() = default;
  virtual void OnMessage(std::string_view payload, bool binary) = 0;
  // The last call: the peer left, timed out, broke a limit, or the server is stopping.
  virtual void OnClose() = 0;
};

// Both functions run on the listener's worker threads, off the event loops: they may block
// (a ticket looked up in the store).
struct WebSocketEndpoint {
  // Runs on the upgrade request before it is accepted; a response refuses the upgrade and is
  // sent as plain HTTP (for example 401 without a valid ticket). Optional.
  std::function<std::optional<HttpResponse>(const HttpRequest&)> check;
  // Runs once the upgrade is accepted; returns the handler of the new connection (null closes
  // it at once).
  std::function<std::shared_ptr<WebSocketHandler>(std::shared_ptr<WebSocketConnection>,
                                                  const HttpRequest&)>
      open;
};

}  // namespace server::net
