#pragma once

#include <map>
#include <string>
#include <vector>

#include "MatchRunner.h"

namespace sim {

struct Spread {
  double mean = 0;
  int max = 0;
};

// What a batch of matches adds up to.
struct Summary {
  int matches = 0;
  int completed = 0;
  std::vector<std::string> violations;
  Spread turns;
  Spread hands;
  std::vector<int> winsBySeat;
  std::map<std::string, int> winsByPolicy;
  double seconds = 0;  // wall time of the whole batch

  void Add(const MatchResult& result, const std::vector<Policy>& policies);
  double matchesPerSecond() const { return seconds > 0 ? matches / seconds : 0; }
  std::string ToJson() const;
  std::string ToText() const;

 private:
  long long _turnSum = 0;
  long long _handSum = 0;
};

}  // namespace sim
