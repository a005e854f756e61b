/*
 * Makes the random and hashed hex strings that tickets are built on.
 */
#include "server/backend/Tickets.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

#include "server/net/RandomHex.h"

namespace server::backend {
namespace {
// The high half of each byte comes first: 0xA7 becomes "a7".
std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}
}  // namespace

std::string RandomHex(std::size_t bytes) {
  return net::RandomHex(bytes);
}

std::string Sha256Hex(const std::string& text) {
  // Every authenticated call hashes its ticket: the digest is looked up once, not on each.
  static const EVP_MD* const sha256 = [] {
    // Fetched once and kept for the life of the process, so it is not freed. If the fetch fails,
    // the built-in digest serves instead.
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
  }();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // Sets n to 32 for SHA-256, giving 64 characters.
  if (EVP_Digest(text.data(), text.size(), digest, &n, sha256, nullptr) != 1) {
    throw std::runtime_error("sha256 failed");
  }
  return Hex(digest, n);
}

}  // namespace server::backend
