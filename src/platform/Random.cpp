/*
 * Expands one seed into four state words, then derives integers, floats and doubles from the same
 * 64-bit stream, so each draw shifts the later ones.
 */
#include "platform/Random.h"

namespace platform {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances seed on each pass, giving four different words; the state can't be all zero,
  // even for seed 0.
  for (auto& s : _s) s = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
  const std::uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  // For a span of 10, UINT64_MAX % 10 is 5, so the top six values are redrawn.
  std::uint64_t r;
  do {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

double Random::Value() {
  return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Dividing by 2^53 - 1 lets unit reach exactly 1, which makes max attainable.
  const double unit = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace platform
