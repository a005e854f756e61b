#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Policies.h"

namespace sim {

struct MatchSetup {
  int seats = 4;
  std::uint64_t seed = 1;
  std::vector<Policy> policies;  // one per seat
  // A match that has not ended after this many turns is stuck.
  int maxTurns = 3000;
};

struct MatchResult {
  std::uint64_t seed = 0;
  bool completed = false;  // reached its one game over
  int winner = -1;         // seat in first place
  int turns = 0;
  int hands = 0;
  std::vector<std::string> violations;
};

// Plays one offline match with every seat driven by its policy, on a virtual clock of its own:
// every pause is awaited, none is waited out. The rules of a sound match are checked as it runs.
MatchResult PlayMatch(const MatchSetup& setup);

}  // namespace sim
