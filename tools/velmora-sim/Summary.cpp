/*
 * Folds match results one by one into running totals and renders them as JSON or as aligned text.
 * Whole-number sums are kept beside the means, so the figures are right after each added match.
 * The time is not measured here: the caller sets seconds before rendering, and until then the rate
 * reads 0.
 */
#include "Summary.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sim {

void Summary::Add(const MatchResult& result, const std::vector<Policy>& policies) {
  ++matches;
  violations.insert(violations.end(), result.violations.begin(), result.violations.end());
  _turnSum += result.turns;
  _handSum += result.hands;
  // The match count has already gone up, so the divisor is at least 1. Matches of 40 and 61 turns
  // give a sum of 101, a mean of 50.5 and a maximum of 61.
  turns = {static_cast<double>(_turnSum) / matches, std::max(turns.max, result.turns)};
  hands = {static_cast<double>(_handSum) / matches, std::max(hands.max, result.hands)};
  if (winsBySeat.size() < policies.size()) winsBySeat.resize(policies.size(), 0);
  // Entered with 0 so that a policy without a single win still appears in the output.
  for (Policy p : policies) winsByPolicy.try_emplace(PolicyName(p), 0);
  // An unfinished match counts towards turns, hands and violations, but not towards wins.
  if (!result.completed) return;
  ++completed;
  if (result.winner >= 0 && result.winner < static_cast<int>(policies.size())) {
    ++winsBySeat[static_cast<std::size_t>(result.winner)];
    ++winsByPolicy[PolicyName(policies[static_cast<std::size_t>(result.winner)])];
  }
}

std::string Summary::ToJson() const {
  nlohmann::json j;
  j["matches"] = matches;
  j["completed"] = completed;
  j["violations"] = violations.size();
  j["violation_details"] = violations;
  j["turns_mean"] = turns.mean;
  j["turns_max"] = turns.max;
  j["hands_mean"] = hands.mean;
  j["hands_max"] = hands.max;
  j["wins_by_seat"] = winsBySeat;
  j["wins_by_policy"] = winsByPolicy;
  j["matches_per_second"] = matchesPerSecond();
  return j.dump();
}

std::string Summary::ToText() const {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  out << "matches completed   " << completed << " of " << matches << "\n";
  out << "invariant violations " << violations.size() << "\n";
  // The text shows the first 20 violations; the JSON carries the full list.
  for (std::size_t i = 0; i < violations.size() && i < 20; ++i)
    out << "  " << violations[i] << "\n";
  if (violations.size() > 20) out << "  ... " << violations.size() - 20 << " more\n";
  out << "turns per match     mean " << turns.mean << ", max " << turns.max << "\n";
  out << "hands per match     mean " << hands.mean << ", max " << hands.max << "\n";
  out << "wins by seat       ";
  for (std::size_t i = 0; i < winsBySeat.size(); ++i) out << " " << i << ":" << winsBySeat[i];
  out << "\nwins by policy     ";
  for (const auto& [name, wins] : winsByPolicy) {
    out << " " << name << ":" << wins;
    // The share is of completed matches, not of those played: 3 wins in 8 completed matches print
    // as 37.5 %.
    if (completed > 0) out << " (" << 100.0 * wins / completed << " %)";
  }
  out << "\nmatches per second  " << matchesPerSecond() << "\n";
  return out.str();
}

}  // namespace sim
