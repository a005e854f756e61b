#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server::net {

// One message as the server puts it on the wire (RFC 6455: unmasked, whole), framed once and
// shared by every connection it goes to. Cheap to copy.
class WsFrame {
 public:
  enum class Opcode : std::uint8_t { Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

  static WsFrame Binary(std::string_view payload) { return WsFrame(Opcode::Binary, payload); }
  static WsFrame Text(std::string_view payload) { return WsFrame(Opcode::Text, payload); }
  // A close frame with its code and reason (cut to fit a control frame).
  static WsFrame Close(std::uint16_t code, std::string_view reason);
  WsFrame(Opcode opcode, std::string_view payload);

  Opcode opcode() const { return _opcode; }
  // Header and payload, as written to the socket, and shared with every copy of the frame.
  std::string_view wire() const { return *_wire; }
  const std::shared_ptr<const std::string>& wireShared() const { return _wire; }
  std::string_view payload() const { return wire().substr(_headerBytes); }

 private:
  std::shared_ptr<const std::string> _wire;
  std::uint8_t _headerBytes = 0;
  Opcode _opcode;
};

}  // namespace server::net
