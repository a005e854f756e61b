#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/net/WebSocket.h"

namespace server::net {

// Reads what a client sends on a WebSocket (RFC 6455): masked frames without extensions, a
// message in one frame or in fragments, control frames between the fragments. It works on the
// bytes in place (unmasking them) and hands on whole messages and control frames; whatever it
// refuses ends the connection with the close code it names.
class WsReader {
 public:
  struct Item {
    enum class Kind { Message, Ping, Pong, Close, Fail } kind;
    std::string_view payload;            // the message, or a control frame's payload
    bool binary = false;                 // Message: binary rather than text
    CloseCode code = CloseCode::Normal;  // Close: the peer's code; Fail: the one to close with
  };
  // Returns false to stop reading (the connection is closing).
  using Sink = std::function<bool(const Item&)>;

  explicit WsReader(std::size_t maxMessageBytes) : _maxMessageBytes(maxMessageBytes) {}

  // Consumes the whole frames at the start of data and returns how many bytes they took; the
  // rest is an unfinished frame to offer again with more bytes behind it. Stops after a Fail.
  std::size_t Read(char* data, std::size_t size, const Sink& sink);
  // After a Fail nothing more is read.
  bool failed() const { return _failed; }

 private:
  bool Deliver(std::uint8_t opcode, bool fin, std::string_view payload, const Sink& sink);

  std::size_t _maxMessageBytes;
  std::string _fragments;        // the message so far, while it comes in fragments
  std::uint8_t _fragmented = 0;  // its opcode (1 or 2), 0 when none is open
  bool _failed = false;
};

// Whether text is well-formed UTF-8 (what a text message must be).
bool IsUtf8(std::string_view text);

// The Sec-WebSocket-Accept answer to a client's Sec-WebSocket-Key.
std::string WebSocketAccept(std::string_view key);

}  // namespace server::net
