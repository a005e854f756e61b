/*
 * Draws from a std::random_device opened on each call, so the results do not depend on the game's
 * seed.
 */
#include "platform/SecureRandom.h"

#include <random>

namespace platform {

std::string SecureRandomHex(std::size_t digits) {
  static const char* hex = "0123456789abcdef";
  std::random_device rd;
  std::string out(digits, '0');
  for (std::size_t i = 0; i < digits; i += 8) {
    // One draw fills eight digits, lowest four bits first; for 10 digits the second draw supplies
    // just two.
    unsigned v = rd();
    for (std::size_t j = 0; j < 8 && i + j < digits; ++j) out[i + j] = hex[(v >> (4 * j)) & 15];
  }
  return out;
}

unsigned SecureRandomBelow(unsigned bound) {
  // Also keeps bound - 1 from wrapping round when bound is 0.
  if (bound <= 1) return 0;
  std::random_device rd;
  return std::uniform_int_distribution<unsigned>(0, bound - 1)(rd);
}

}  // namespace platform
