/*
 * Plays whole simulated matches from fixed seeds and checks what their summaries report: matches
 * that finish, wins that add up, no broken rules, and figures that repeat for a repeated seed. A
 * shared helper plays each batch and folds its results into one summary, which the tests read
 * directly or as JSON. One test plays a single match that can't finish and reads its violations
 * instead.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MatchRunner.h"
#include "Summary.h"

namespace sim {
namespace {

// Match i uses seed + i, so a batch covers consecutive seeds: six matches from 40 use 40 to 45. A
// failing match can be played alone with its own seed.
Summary Batch(int matches, int seats, std::uint64_t seed, std::vector<Policy> policies) {
  Summary summary;
  for (int i = 0; i < matches; ++i) {
    summary.Add(PlayMatch({seats, seed + static_cast<std::uint64_t>(i), policies}), policies);
  }
  return summary;
}

// Everything but the wall-clock figure.
nlohmann::json Figures(const Summary& s) {
  // Reading the summary back from JSON compares all the reported figures at once, including ones
  // added later.
  nlohmann::json j = nlohmann::json::parse(s.ToJson());
  j.erase("matches_per_second");
  return j;
}

TEST(Simulator, ComputerSeatsPlayEveryMatchToItsEndWithinTheRules) {
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(::testing::Message() << seats << " seats");
    Summary s =
        Batch(12, seats, 1, std::vector<Policy>(static_cast<std::size_t>(seats), Policy::Ai));
    EXPECT_EQ(s.completed, 12);
    for (const std::string& v : s.violations) ADD_FAILURE() << v;
    EXPECT_GT(s.hands.mean, 1.0);
    // Each finished match must credit exactly one seat, so the wins over all seats equal the
    // matches played.
    int wins = 0;
    for (int w : s.winsBySeat) wins += w;
    EXPECT_EQ(wins, 12);
  }
}

TEST(Simulator, TheSameSeedGivesTheSameSummary) {
  std::vector<Policy> policies{Policy::Ai, Policy::Random, Policy::Ai};
  EXPECT_EQ(Figures(Batch(6, 3, 40, policies)), Figures(Batch(6, 3, 40, policies)));
  // Batches from 40 and 41 share the seeds 41 to 45, so the difference has to come from 40 against
  // 46.
  EXPECT_NE(Figures(Batch(6, 3, 40, policies)), Figures(Batch(6, 3, 41, policies)));
}

TEST(Simulator, TheRandomBaselinePlaysLegalMatchesToTheirEnd) {
  Summary s = Batch(10, 2, 7, {Policy::Random, Policy::Ai});
  EXPECT_EQ(s.completed, 10);
  for (const std::string& v : s.violations) ADD_FAILURE() << v;
  // Looking up with at() also requires an entry for both policies, even for one that never won.
  EXPECT_EQ(s.winsByPolicy.at("ai") + s.winsByPolicy.at("random"), 10);
}

TEST(Simulator, AMatchThatDoesNotEndIsReportedWithItsSeed) {
  MatchResult r = PlayMatch({2, 99, {Policy::Ai, Policy::Ai}, 5});
  EXPECT_FALSE(r.completed);
  ASSERT_FALSE(r.violations.empty());
  // The last violation must carry the seed, so that the stuck match can be replayed.
  EXPECT_NE(r.violations.back().find("seed 99"), std::string::npos);
  EXPECT_NE(r.violations.back().find("stuck"), std::string::npos);
}

TEST(Simulator, JsonSummaryHasItsKeys) {
  nlohmann::json j = nlohmann::json::parse(Batch(2, 2, 1, {Policy::Ai, Policy::Ai}).ToJson());
  for (const char* key : {"matches", "completed", "violations", "turns_mean", "hands_mean",
                          "wins_by_seat", "matches_per_second"}) {
    EXPECT_TRUE(j.contains(key)) << key;
  }
  EXPECT_EQ(j["matches"], 2);
  EXPECT_EQ(j["wins_by_seat"].size(), 2u);
}

}  // namespace
}  // namespace sim
