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
