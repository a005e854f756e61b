#pragma once

#include <optional>

#include "match/Meld.h"

namespace Velmora {

// What a share test says about one card: the list already holds a whole meld of its kind
// (full), or enough of it to be worth chasing (share).
struct ShareResult {
  bool full = false;
  bool share = false;
  bool any() const { return full || share; }
};

// The share of a group of `groupSize` cards towards a meld of `required`.
ShareResult ShareOf(int groupSize, int required, int requiredPercentage);

// One meld search over a card list; the meld holds the list's own card objects.
struct MeldSearchResult {
  bool found = false;
  Meld meld;
};

// The phase found in a hand: part two stays empty for a one-part phase.
struct PhaseSearchResult {
  bool found = false;
  std::optional<Meld> partOne;
  std::optional<Meld> partTwo;
};

}  // namespace Velmora
