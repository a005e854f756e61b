/*
 * Lays out a server frame in one string, header first and payload behind it, so that copies of the
 * frame share the same bytes.
 */
#include "server/net/WsFrame.h"

#include <algorithm>

namespace server::net {

WsFrame::WsFrame(Opcode opcode, std::string_view payload) : _opcode(opcode) {
  std::string wire;
  const std::uint64_t n = payload.size();
  wire.reserve(n + 10);
  wire.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
  if (n < 126) {
    wire.push_back(static_cast<char>(n));
  } else if (n <= 0xffff) {
    // A payload of 300 bytes, 0x012c, gives 126, 0x01, 0x2c and a header of 4 bytes; the longest
    // header, 2 + 8, is the 10 reserved above.
    wire.push_back(static_cast<char>(126));
    for (int shift = 8; shift >= 0; shift -= 8) wire.push_back(static_cast<char>(n >> shift));
  } else {
    wire.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) wire.push_back(static_cast<char>(n >> shift));
  }
  _headerBytes = static_cast<std::uint8_t>(wire.size());
  wire.append(payload);
  _wire = std::make_shared<const std::string>(std::move(wire));
}

WsFrame WsFrame::Close(std::uint16_t code, std::string_view reason) {
  std::string payload{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  // A control frame holds at most 125 bytes, of which the code takes 2.
  payload.append(reason.substr(0, std::min<std::size_t>(reason.size(), 123)));
  return WsFrame(Opcode::Close, payload);
}

}  // namespace server::net
