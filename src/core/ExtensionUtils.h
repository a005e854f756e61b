#pragma once

#include <iterator>
#include <ranges>
#include <utility>

#include "platform/Random.h"
#include "platform/Runtime.h"

// Small helpers every subsystem leans on.
namespace ExtensionUtils {

// The generator behind Shuffle: the runtime's, so a seed reproduces a whole match.
inline platform::Random& rng() { return platform::CurrentRandom(); }

// Fisher-Yates from the end; a list of 0 or 1 items draws nothing.
template <std::ranges::random_access_range List>
void Shuffle(List& list) {
  auto n = static_cast<int>(std::ranges::size(list));
  auto first = std::ranges::begin(list);
  while (n > 1) {
    int k = rng().Range(0, n);
    --n;
    using std::swap;
    swap(first[k], first[n]);
  }
}

}  // namespace ExtensionUtils
