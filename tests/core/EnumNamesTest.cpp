/*
 * Tests the compile-time tables that turn enum values into names and back, and pins some values
 * that depend on declaration order.
 */
#include <gtest/gtest.h>

#include "core/EnumNames.h"
#include "core/GameTypes.h"
#include "core/LKeys.h"

namespace {

// Declared out of numeric order on purpose: 5, -2, 9 must come out of the sorted table as -2, 5,
// 9.
enum class Sparse : int { B = 5, A = -2, C = 9 };
VELMORA_ENUM_REFLECT(Sparse, B = 5, A = -2, C = 9);

TEST(EnumNames, NamesAndValuesFollowDeclaration) {
  EXPECT_EQ(enums::Name(LKeys::TITLE), "TITLE");
  EXPECT_EQ(enums::Name(LKeys::VIEWADTOGET), "VIEWADTOGET");
  EXPECT_EQ(static_cast<int>(LKeys::VIEWADTOGET), 240);
  EXPECT_EQ(enums::Count<LKeys>(), 248u);
  EXPECT_EQ(static_cast<int>(UIWindows::HowToPlayWindow), 8);
  EXPECT_EQ(static_cast<int>(UIWindows::TestGameCommandsWindow), 18);
  EXPECT_EQ(static_cast<int>(UIScreens::GameOverScreen), 6);
  // A value without an enumerator gives its number as text.
  EXPECT_EQ(enums::Name(static_cast<PlayModes>(7)), "7");
}

TEST(EnumNames, ExplicitValuesAndSortedOrder) {
  constexpr auto& t = enums::kTable<Sparse>;
  static_assert(t.sorted[0].value == -2 && t.sorted[1].value == 5 && t.sorted[2].value == 9);
  EXPECT_EQ(enums::Name(Sparse::A), "A");
  Sparse s{};
  EXPECT_TRUE(enums::TryParse("C", s));
  EXPECT_EQ(s, Sparse::C);
  EXPECT_FALSE(enums::TryParse("D", s));
}

}  // namespace
