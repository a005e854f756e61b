/*
 * Checks that ExtensionUtils::Shuffle rearranges a list without losing elements and takes its
 * randomness from the current runtime's generator. ScopedRuntime supplies a seeded generator, so
 * results can be repeated and compared with a separate Random of the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/ExtensionUtils.h"

namespace {

TEST(Shuffle, SameSeedSameOrderAndAPermutation) {
  std::vector<int> a(40), b(40);
  std::iota(a.begin(), a.end(), 0);
  b = a;
  {
    platform::ScopedRuntime rt(99);
    ExtensionUtils::Shuffle(a);
  }
  {
    // The first runtime ended with its block, so this one starts the same sequence afresh instead
    // of carrying on after the first shuffle.
    platform::ScopedRuntime rt(99);
    ExtensionUtils::Shuffle(b);
  }
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(40);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(a, expected);
}

TEST(Shuffle, FollowsTheGeneratorFromTheEnd) {
  platform::ScopedRuntime rt(5);
  platform::Random mirror(5);
  std::vector<int> list{0, 1, 2, 3, 4};
  std::vector<int> expected = list;
  // Repeats the expected algorithm: n runs 5, 4, 3, 2, each time drawing k below n and swapping it
  // with the last open place. That is four draws, and changing their number or order would alter
  // every seeded deal.
  for (int n = 5; n > 1;) {
    int k = mirror.Range(0, n);
    --n;
    std::swap(expected[k], expected[n]);
  }
  ExtensionUtils::Shuffle(list);
  EXPECT_EQ(list, expected);
}

TEST(Shuffle, TinyListsDrawNothing) {
  platform::ScopedRuntime rt(3);
  platform::Random untouched(3);
  std::vector<int> empty, one{7};
  ExtensionUtils::Shuffle(empty);
  ExtensionUtils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  // Equal next values prove that lists of zero or one element consumed nothing from the generator.
  EXPECT_EQ(rt->random.NextU64(), untouched.NextU64());
}

}  // namespace
