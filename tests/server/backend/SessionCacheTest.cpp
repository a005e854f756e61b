#include <gtest/gtest.h>

#include "server/backend/SessionCache.h"

namespace server::backend {
namespace {

TEST(SessionCacheTest, AnswersOnlyUntilTheSessionEnds) {
  SessionCache cache;
  cache.Keep("h", "p1", 100, 10);
  EXPECT_EQ(cache.Find("h", 99), "p1");
  EXPECT_FALSE(cache.Find("h", 100));
  EXPECT_FALSE(cache.Find("h", 50)) << "an expired entry is gone, whatever the clock says next";
  EXPECT_FALSE(cache.Find("other", 10));
}

// When full, the expired entries make room; with none expired everything goes, so memory stays
// bounded and the next calls ask the store again.
TEST(SessionCacheTest, StaysWithinItsCapacity) {
  SessionCache cache(4);
  for (int i = 0; i < 4; ++i) cache.Keep("old" + std::to_string(i), "p", 20, 10);
  cache.Keep("new", "p", 100, 30);
  EXPECT_EQ(cache.Find("new", 30), "p");
  for (int i = 0; i < 3; ++i) cache.Keep("live" + std::to_string(i), "p", 100, 30);
  cache.Keep("last", "p", 100, 30);
  EXPECT_EQ(cache.Find("last", 30), "p");
  EXPECT_FALSE(cache.Find("new", 30));
}

}  // namespace
}  // namespace server::backend
