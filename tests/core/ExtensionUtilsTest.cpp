/*
 * Tests small helpers for enums, text, URLs, dates, random picks, delayed calls and walks over
 * scene objects. Most are plain calls compared with expected results. The delayed calls need a
 * scoped engine whose clock moves only when the test steps it, and the walks need one to create
 * their objects.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "core/ExtensionUtils.h"
#include "core/GameTypes.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace ExtensionUtils;

// The gap between 1 and 13 shows that stepping follows the declared values: after One comes Skip,
// not 2.
enum class Rank : int { Wild = 0, One = 1, Skip = 13 };
VELMORA_ENUM_REFLECT(Rank, Wild = 0, One = 1, Skip = 13);

TEST(ExtensionUtils, EnumSteppingWrapsAround) {
  EXPECT_EQ(NextEnum(Rank::Skip), Rank::Wild);
  EXPECT_EQ(NextEnum(Rank::One), Rank::Skip);
  EXPECT_EQ(PrevEnum(Rank::Wild), Rank::Skip);
  EXPECT_EQ(PrevEnum(UIWindows::GuestLoginWindow), UIWindows::TestGameCommandsWindow);
  EXPECT_EQ(convertToString(PlayModes::OnlinePrivate), "OnlinePrivate");
}

TEST(ExtensionUtils, OrdinalTruncateAndDecimals) {
  // 11, 12, 13 and 111 take "th" despite their last digit, while 102 follows its 2.
  const std::pair<int, const char*> ordinals[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"}, {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {111, "111th"}, {0, "0th"}, {-1, "-1th"}, {102, "102nd"}};
  for (auto [n, text] : ordinals) EXPECT_EQ(Ordinal(n), text);

  EXPECT_EQ(Truncate("abcdef", 3), "abc");
  EXPECT_EQ(Truncate("abc", 3), "abc");
  EXPECT_EQ(Truncate("", 3), "");
  // The limit counts characters, not bytes: "Zoë" is 3 characters but 4 bytes, and an emoji of 4
  // bytes counts as one.
  EXPECT_EQ(Truncate("Zoë Müller", 3), "Zoë");
  EXPECT_EQ(Truncate("日本語テキスト", 2), "日本");
  EXPECT_EQ(Truncate("ab😀cd", 3), "ab😀");

  EXPECT_FLOAT_EQ(TruncateDecimal(1.789f, 2), 1.78f);
  // Cuts toward zero; rounding down would give -1.79.
  EXPECT_FLOAT_EQ(TruncateDecimal(-1.789f, 2), -1.78f);
  EXPECT_EQ(AddSpacesForCamelCase("GameOverScreen"), "Game Over Screen");
  EXPECT_EQ(AddSpacesForCamelCase(""), "");
  EXPECT_EQ(RemoveWhitespace(" a b\tc\n"), "abc");
}

TEST(ExtensionUtils, IsValidURLAllowsOnlyWellFormedHttp) {
  // Among the rejected ones, port 99999 is above 65535 and %zz is not a hex escape. The scheme may
  // be in capitals.
  const std::pair<const char*, bool> cases[] = {
      {"https://velmora.example/avatars/1.png", true},
      {"http://127.0.0.1:8080/p?x=1#top", true},
      {"HTTPS://[::1]:443/", true},
      {"https://user@host.example/a%20b", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://host.example/x", false},
      {"https://", false},
      {"https://host.example:99999/", false},
      {"https://host example/", false},
      {"https://host.example/a b", false},
      {"https://host.example/%zz", false},
      {"velmora.example/x.png", false},
  };
  for (auto [url, valid] : cases) EXPECT_EQ(IsValidURL(url), valid) << url;
}

// Builds a local time. std::tm counts years from 1900 and months from 0, and -1 leaves daylight
// saving for mktime to work out.
TimePoint At(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST(ExtensionUtils, ElapsedTimeComparesCalendarFields) {
  // Only 11 hours apart, but the month field differs, and the largest differing field decides. In
  // the same way 10:59 to 11:00 counts as an hour.
  EXPECT_EQ(ElapsedTime(At(2024, 5, 31, 22, 0, 0), At(2024, 6, 1, 9, 0, 0)), "1 month ago");
  EXPECT_EQ(ElapsedTime(At(2024, 6, 1, 10, 59, 0), At(2024, 6, 1, 11, 0, 0)), "1 hour ago");
  EXPECT_EQ(ElapsedTime(At(2021, 6, 1, 10, 0, 0), At(2024, 6, 1, 10, 0, 0)), "3 years ago");
  EXPECT_EQ(ElapsedTime(At(2024, 6, 1, 10, 0, 5), At(2024, 6, 1, 10, 0, 45)), "40 seconds ago");
  // With no field differing, the full date is used and still gets "ago".
  EXPECT_EQ(ElapsedTime(At(2024, 6, 1, 10, 0, 0), At(2024, 6, 1, 10, 0, 0)),
            "06/01/2024 10:00 AM ago");
  EXPECT_EQ(ElapsedTimeLocalized(At(2024, 6, 1, 10, 0, 0), At(2024, 6, 3, 10, 0, 0)), "2 days ago");
  EXPECT_EQ(ToFormat24h(At(2024, 6, 1, 13, 5, 9)), "2024/06/01, 13:05:09");
  EXPECT_EQ(ToFormat12h(At(2024, 6, 1, 13, 5, 9)), "2024/06/01, 01:05:09 PM");
}

TEST(ExtensionUtils, RandomHelpers) {
  platform::ScopedRuntime rt(4);
  std::vector<int> list{1, 2, 3};
  int picked = GetRandomAndRemove(list);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(picked >= 1 && picked <= 3);
  std::vector<int> empty;
  EXPECT_THROW(GetRandomAndRemove(empty), std::out_of_range);
  EXPECT_THROW(RandomItem(empty), std::out_of_range);
  platform::Random g(1);
  EXPECT_NO_THROW(RandomElementUsing(list, g));
  EXPECT_THROW(RandomElement(empty), std::out_of_range);

  std::vector<std::pair<int, char>> items{{1, 'a'}, {2, 'b'}, {1, 'c'}};
  // The first item for a key wins and order is kept, so {1, 'c'} is dropped.
  auto distinct = DistinctBy(items, [](const auto& p) { return p.first; });
  EXPECT_EQ(distinct, (std::vector<std::pair<int, char>>{{1, 'a'}, {2, 'b'}}));
  std::string seen;
  // A map iterates by key, so x comes first although y was listed first.
  ForEach(std::map<int, char>{{2, 'y'}, {1, 'x'}}, [&](int, char c) { seen += c; });
  EXPECT_EQ(seen, "xy");
}

class Owner : public platform::Component {};

TEST(ExtensionUtils, InvokeDelayedBelongsToItsComponent) {
  platform::ScopedEngine engine;
  auto* object = platform::SceneObject::Create("owner");
  auto* owner = object->AddComponent<Owner>();
  int calls = 0;
  InvokeDelayed(
      owner, [&] { ++calls; }, 1.0f);
  // Without an owner the call never runs: the 0.9 step passes its 0.1 delay and calls stays 0.
  InvokeDelayed(
      nullptr, [&] { ++calls; }, 0.1f);
  engine.Step(0.9);
  EXPECT_EQ(calls, 0);
  // The total is now 1.1 seconds, past the owner's delay of 1.0.
  engine.Step(0.2);
  EXPECT_EQ(calls, 1);

  InvokeDelayed(
      owner, [&] { ++calls; }, 1.0f);
  // Deactivated before the delay ends, so stepping 2 seconds does not run the call.
  object->SetActive(false);
  engine.Step(2);
  EXPECT_EQ(calls, 1);
}

// Stands in for the toolkit's drawn component: an enabled flag and a hit-test switch.
struct FakeGraphic : platform::Component {
  bool raycastTarget = true;
};

TEST(ExtensionUtils, SceneObjectWalks) {
  platform::ScopedEngine engine;
  auto* root = platform::SceneObject::Create("root");
  auto* child = platform::SceneObject::Create("child", root);
  auto* grandchild = platform::SceneObject::Create("grandchild", child);
  // An inactive object must still be reached by the visual and collision walks below.
  grandchild->SetActive(false);
  std::vector<FakeGraphic*> graphics;
  for (auto* o : {root, child, grandchild}) graphics.push_back(o->AddComponent<FakeGraphic>());

  SetLayerRecursively(root, 5);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 0);  // direct children only

  // These two walks go down to the grandchild, unlike the layer walk.
  SetVisualRecursively<FakeGraphic>(root, false);
  SetCollisionRecursively<FakeGraphic>(root, false);
  for (auto* g : graphics) {
    EXPECT_FALSE(g->enabled());
    EXPECT_FALSE(g->raycastTarget);
  }
  // A null root is accepted and nothing happens.
  SetLayerRecursively(nullptr, 1);
  SetVisualRecursively<FakeGraphic>(nullptr, true);
}

}  // namespace
