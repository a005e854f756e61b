#include <gtest/gtest.h>

#include "PlayRun.h"

namespace Velmora::play {
namespace {

// Short matches in the real game scene: every seat starts in the last phase, so the first phase
// laid down ends a match, and the run goes on through the game over and the rematch twice.
TEST(PlayTool, SeatZeroPlaysByPointerThroughTheGameOverAndTheRematch) {
  RunOptions options;
  options.seats = 3;
  options.seed = 2;
  options.matches = 2;
  options.startPhase = 10;
  const RunSummary s = PlayMatches(options);
  EXPECT_EQ(s.matches, 2);
  EXPECT_EQ(s.completed, 2);
  for (const std::string& v : s.violations) ADD_FAILURE() << v;
  for (const std::string& r : s.refusedDrops) ADD_FAILURE() << "refused: " << r;
  EXPECT_GT(s.drags, 0);
  EXPECT_GT(s.taps, 0);
  EXPECT_GT(s.turnStarts, 3);
  EXPECT_EQ(s.cardObjectsLastDeal, s.cardObjectsFirstDeal);
  EXPECT_GT(s.residentAtMatchTwo, 0u);
  EXPECT_GT(s.residentAtEnd, 0u);
}

}  // namespace
}  // namespace Velmora::play
