/*
 * Pins the random generator: equal seeds repeat one sequence, and an integer range includes its
 * lower end but not its upper.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/Random.h"

using platform::Random;

TEST(Random, SameSeedSameSequence) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInBounds) {
  Random r(3);
  std::array<int, 5> seen{};
  for (int i = 0; i < 5000; ++i) {
    int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++seen[v + 2];
    float f = r.Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    double d = r.Value();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // 5000 draws over five values average 1000 each, so 800 leaves room for chance.
  for (int n : seen) EXPECT_GT(n, 800);
  // An empty or reversed range yields its first argument.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(4, 1), 4);
}
