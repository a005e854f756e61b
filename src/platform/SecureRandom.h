#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Lower-case hex digits from the system's random source (not the game's seeded one): for
// identities and keys that nobody may guess or replay.
std::string SecureRandomHex(std::size_t digits);

// A number in [0, bound) from the same source, every value equally likely.
unsigned SecureRandomBelow(unsigned bound);

}  // namespace platform
