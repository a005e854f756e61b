#pragma once

#include <cstdint>

namespace platform {

// The game's one source of randomness: seedable, and the same numbers on every machine for a
// seed (no standard-library distributions, whose output differs between libraries).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t NextU64();

  // Integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  // Double in [0, 1).
  double Value();

 private:
  std::uint64_t _s[4];
};

}  // namespace platform
