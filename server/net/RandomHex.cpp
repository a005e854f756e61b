/*
 * Draws bytes from OpenSSL's generator and spells each as two hex digits, so 16 bytes give 32
 * characters.
 */
#include "server/net/RandomHex.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server::net {

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes");
  static const char* digits = "0123456789abcdef";
  std::string out(bytes * 2, '0');
  for (std::size_t i = 0; i < bytes; ++i) {
    // High half first: the byte 0x2f gives '2', then 'f'.
    out[2 * i] = digits[buf[i] >> 4];
    out[2 * i + 1] = digits[buf[i] & 15];
  }
  return out;
}

}  // namespace server::net
