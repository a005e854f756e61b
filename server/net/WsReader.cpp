/*
 * Parses client frames out of a byte buffer and hands whole messages and control frames to a sink.
 * Read checks a frame's header, waits until the frame is complete, unmasks it in place and passes
 * it to Deliver, which joins fragments and validates text and close payloads. Open fragments and
 * the failed flag outlive a call, so a reader belongs to one connection and must get its bytes in
 * order. The views given to the sink hold only during the call.
 */
#include "server/net/WsReader.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>

namespace server::net {

namespace {

constexpr std::uint8_t kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10;

bool Fail(const WsReader::Sink& sink, CloseCode code) {
  sink({WsReader::Item::Kind::Fail, {}, false, code});
  return false;
}

// Works on four bytes at a time through memcpy, since the payload may start at any address. The
// rest begins at a multiple of four, so key[i & 3] carries on with the right byte: of 6 bytes the
// last two use key[0] and key[1].
void Unmask(char* data, std::size_t n, const unsigned char key[4]) {
  std::uint32_t word;
  std::memcpy(&word, key, 4);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint32_t chunk;
    std::memcpy(&chunk, data + i, 4);
    chunk ^= word;
    std::memcpy(data + i, &chunk, 4);
  }
  for (; i < n; ++i) data[i] = static_cast<char>(data[i] ^ key[i & 3]);
}

// A close frame's payload: nothing, or a code the peer may send and a UTF-8 reason.
bool ValidClose(std::string_view payload, CloseCode& code) {
  // An empty payload leaves code as the caller set it.
  if (payload.empty()) return true;
  if (payload.size() < 2 || !IsUtf8(payload.substr(2))) return false;
  // The high byte comes first: 0x03 0xe8 is 1000.
  const auto raw = static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                              static_cast<unsigned char>(payload[1]));
  const bool allowed =
      (raw >= 1000 && raw <= 1003) || (raw >= 1007 && raw <= 1011) || (raw >= 3000 && raw <= 4999);
  code = static_cast<CloseCode>(raw);
  return allowed;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    const unsigned char c = at(i);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t value = 0, least = 0;
    if ((c & 0xe0) == 0xc0) {
      extra = 1, value = c & 0x1f, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, value = c & 0x0f, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, value = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((at(i + k) & 0xc0) != 0x80) return false;
      value = (value << 6) | (at(i + k) & 0x3f);
    }
    // least is the smallest value that needs this many bytes: 0xc0 0x80 decodes to 0, below 0x80,
    // and is refused as overlong. Surrogates and values past the Unicode range are refused too.
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

std::string WebSocketAccept(std::string_view key) {
  std::string text(key);
  text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // The 20 digest bytes make 28 characters of Base64; the extra byte is for the NUL that
  // EVP_EncodeBlock appends but doesn't count.
  unsigned char out[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

std::size_t WsReader::Read(char* data, std::size_t size, const Sink& sink) {
  std::size_t pos = 0;
  while (!_failed) {
    const std::size_t left = size - pos;
    if (left < 2) break;
    const auto* p = reinterpret_cast<const unsigned char*>(data + pos);
    const bool fin = p[0] & 0x80;
    const std::uint8_t opcode = p[0] & 0x0f;
    const bool masked = p[1] & 0x80;
    std::uint64_t length = p[1] & 0x7f;
    std::size_t header = 2;
    if (length == 126) {
      if (left < 4) break;
      length = (std::uint64_t{p[2]} << 8) | p[3];
      header = 4;
    } else if (length == 127) {
      if (left < 10) break;
      length = 0;
      for (int i = 0; i < 8; ++i) length = (length << 8) | p[2 + i];
      header = 10;
    }
    const bool control = opcode >= kClose;
    if ((p[0] & 0x70) != 0 || !masked || (length >> 63) != 0 ||
        (control && (length > 125 || !fin))) {
      _failed = true;
      return Fail(sink, CloseCode::ProtocolError), pos;
    }
    // Decided from the header alone, before the payload has to be collected. Earlier fragments
    // count too: with a limit of 1000 and 600 bytes stored, a fragment of 401 fails.
    if (!control && _fragments.size() + length > _maxMessageBytes) {
      _failed = true;
      return Fail(sink, CloseCode::TooBig), pos;
    }
    // Nothing is changed until the whole frame is here: the same bytes are offered again later,
    // and unmasking them twice would mask them again.
    if (left < header + 4 + length) break;
    char* payload = data + pos + header + 4;
    Unmask(payload, static_cast<std::size_t>(length), p + header);
    // Moved on before Deliver, so a frame at which the sink says stop counts as consumed and isn't
    // delivered twice.
    pos += header + 4 + static_cast<std::size_t>(length);
    if (!Deliver(opcode, fin, std::string_view(payload, static_cast<std::size_t>(length)), sink))
      break;
  }
  return pos;
}

bool WsReader::Deliver(std::uint8_t opcode, bool fin, std::string_view payload, const Sink& sink) {
  using Kind = Item::Kind;
  const auto fail = [&](CloseCode code) {
    _failed = true;
    return Fail(sink, code);
  };
  if (opcode >= kClose) {
    if (opcode > kPong) return fail(CloseCode::ProtocolError);
    if (opcode == kPing) return sink({Kind::Ping, payload});
    if (opcode == kPong) return sink({Kind::Pong, payload});
    CloseCode code = CloseCode::Normal;
    if (!ValidClose(payload, code)) return fail(CloseCode::ProtocolError);
    sink({Kind::Close, payload, false, code});
    return false;
  }
  if (opcode != kContinuation && opcode != kText && opcode != kBinary)
    return fail(CloseCode::ProtocolError);
  // A continuation needs an open message, and a new text or binary frame needs that none is open.
  if ((opcode == kContinuation) != (_fragmented != 0)) return fail(CloseCode::ProtocolError);
  std::string_view message = payload;
  std::uint8_t type = opcode;
  const bool assembled = opcode == kContinuation || !fin;
  if (assembled) {
    if (opcode != kContinuation) _fragmented = opcode;
    _fragments.append(payload);
    if (!fin) return true;
    message = _fragments;
    type = _fragmented;
  }
  if (type == kText && !IsUtf8(message)) return fail(CloseCode::InvalidPayload);
  const bool more = sink({Kind::Message, message, type == kBinary});
  // Cleared only now, since message is a view of _fragments while the sink runs.
  if (assembled) {
    _fragments.clear();
    _fragmented = 0;
  }
  return more;
}

}  // namespace server::net
