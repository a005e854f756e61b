#include <gtest/gtest.h>

#include "HeadlessMatch.h"

using namespace Velmora;
using namespace Velmora::Testing;

// Seeded matches whose seats only draw and end their turns, until the deck runs dry and past it.
TEST(HeadlessMatch, DrawOnlyMatchesKeepTheirInvariants) {
  for (int seats = 2; seats <= 4; ++seats) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << seats << " seats, seed " << seed);
      HeadlessMatch match(seats, seed);
      match.Start();
      match.RunFor(400);
      EXPECT_GT(match.turnStarts, 100) << "the match kept turning after the deck ran dry";
      EXPECT_EQ(match.game().remainingCardsInDeck(), 1) << "the last card stays back";
      for (const auto& v : match.violations) ADD_FAILURE() << v;
    }
  }
}

#include "ScriptedPlay.h"

// Seeded matches played to their end: phases laid down, melds hit, skip cards played.
TEST(HeadlessMatch, WholeMatchesKeepTheirInvariants) {
  int hits = 0, skips = 0;
  for (int seats = 2; seats <= 4; ++seats) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << seats << " seats, seed " << seed);
      HeadlessMatch match(seats, seed, PlayWholeTurn);
      match.Start();
      match.RunFor(20000);
      EXPECT_EQ(match.scene.gameOvers, 1);
      EXPECT_TRUE(match.game().isGameOver());
      EXPECT_GT(match.handsEnded, 0);
      for (const auto& v : match.violations) ADD_FAILURE() << v;
      hits += match.sound.Count(AudioClips::ClickSharp);
      skips += match.table.skippedNotices;
    }
  }
  EXPECT_GT(hits, 0) << "melds of other seats were hit";
  EXPECT_GT(skips, 0) << "skip cards cost seats their turns";
}
