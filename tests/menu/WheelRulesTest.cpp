/*
 * Checks the wheel's arithmetic without a menu: sector angles, weighted draws, the easing of the
 * turn, and the stored time and countdown of the free turn. A draw picks a number within the sum
 * of the weights and walks the running sum to a sector. The free turn is stored as a count of
 * local-time ticks, which is parsed back and compared with the present. Times are passed in as
 * arguments, and the tick tests set the time zone themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "menu/WheelRules.h"

using namespace WheelRules;
using namespace std::chrono;

namespace {

TEST(WheelRules, SectorsStandAtWholeDegreeStepsFromTheFirstStep) {
  EXPECT_EQ(SectorAngle(0, 4), 90);
  EXPECT_EQ(SectorAngle(3, 4), 360);
  EXPECT_EQ(SectorAngle(0, 7), 51);  // 360 / 7 in whole degrees
  // The step is cut to whole degrees before it is multiplied, so seven steps of 51 end at 357 and
  // not at 360.
  EXPECT_EQ(SectorAngle(6, 7), 357);
  // A wheel without sectors gives 0 instead of dividing by zero.
  EXPECT_EQ(SectorAngle(0, 0), 0);
}

TEST(WheelRules, TheDrawWalksTheRunningSumOfTheWeights) {
  struct Case {
    std::vector<int> weights;
    std::int64_t r;
    std::optional<std::size_t> sector;
  };
  // r counts from 1, so with weights of 100 the first sector takes 1 to 100 and the second begins
  // at 101. Beyond the sum there is no sector. A negative weight counts as zero: in {-5, 3}, r = 1
  // already falls in the second.
  const std::vector<Case> cases = {
      {{100, 100, 100, 100}, 1, 0},
      {{100, 100, 100, 100}, 100, 0},
      {{100, 100, 100, 100}, 101, 1},
      {{100, 100, 100, 100}, 400, 3},
      {{100, 100, 100, 100}, 401, {}},
      {{1, 0}, 1, 0},
      {{0, 1}, 1, 1},
      {{-5, 3}, 1, 1},
      {{}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(SectorFor(c.weights, c.r), c.sector);
  }
}

TEST(WheelRules, SeededDrawsFollowTheWeights) {
  const std::vector<int> weights = {10, 20, 30, 40, 0};
  // A fixed seed repeats the same draws on every run, so the tolerance below cannot fail by
  // chance.
  platform::Random random(12345);
  std::array<int, 5> hits{};
  constexpr int kDraws = 100'000;
  // The result can be dereferenced because these weights have a positive sum.
  for (int i = 0; i < kDraws; ++i) ++hits[*DrawSector(weights, random)];
  for (std::size_t i = 0; i < weights.size(); ++i) {
    SCOPED_TRACE(i);
    // The weights add up to 100, so each is its sector's share in percent; the first, at 10, may
    // land between 9 and 11.
    EXPECT_NEAR(static_cast<double>(hits[i]) / kDraws, weights[i] / 100.0, 0.01);
  }
  EXPECT_EQ(hits[4], 0) << "a sector of weight 0 is never drawn";
}

TEST(WheelRules, NothingIsDrawnFromAWheelWithoutWeight) {
  platform::Random random(1);
  EXPECT_EQ(DrawSector(std::vector<int>{}, random), std::nullopt);
  EXPECT_EQ(DrawSector(std::vector<int>{0, 0, 0}, random), std::nullopt);
  EXPECT_EQ(DrawSector(std::vector<int>{-1, -7}, random), std::nullopt);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(DrawSector(std::vector<int>{1, 0}, random), 0u);
}

TEST(WheelRules, TheTurnEasesFromStartToFinalInFourSeconds) {
  EXPECT_FLOAT_EQ(RotationAt(90, 1890, 0), 90);
  // Half of the 1800 degrees added to the start: 90 + 900.
  EXPECT_FLOAT_EQ(RotationAt(90, 1890, 2), 990);  // half way at half time
  EXPECT_FLOAT_EQ(RotationAt(90, 1890, 4), 1890);
  EXPECT_FLOAT_EQ(RotationAt(90, 1890, 9), 1890);
  // After a tenth of the time, an even turn would have covered 180 degrees; the eased one must be
  // behind that.
  EXPECT_LT(RotationAt(0, 1800, 0.4), 1800 * 0.1f) << "a slow start";
}

// Ticks of local time, with the zone fixed so the figures are known.
struct LocalTime : ::testing::Test {
  // Copied before the constructor changes the zone. The flag below tells an unset variable from an
  // empty one, so the destructor can restore either.
  std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  bool had = std::getenv("TZ") != nullptr;
  LocalTime() { SetZone("UTC"); }
  ~LocalTime() override {
    if (had) {
      setenv("TZ", saved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps the zone it last read, so each change of the variable needs this call.
    tzset();
  }
  static void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
};

TEST_F(LocalTime, TicksCountLocalTimeFromYearOne) {
  const TimePoint epoch{};
  EXPECT_EQ(LocalTicks(epoch), 621'355'968'000'000'000);
  // In this notation the sign is reversed: -1 means one hour ahead of UTC, hence 3600 seconds
  // more, at ten million ticks each.
  SetZone("CET-1");
  EXPECT_EQ(LocalTicks(epoch), 621'355'968'000'000'000 + 3600LL * 10'000'000);
  const TimePoint t = system_clock::now();
  // A tick is 100 nanoseconds, so the round trip may lose less than a microsecond.
  EXPECT_LT(abs(duration_cast<microseconds>(FromLocalTicks(LocalTicks(t)) - t).count()), 1);
}

TEST_F(LocalTime, AStoredTimeIsUsedOnlyWhenItIsAPastCountOfTicks) {
  const TimePoint now = system_clock::now();
  const std::string past = std::to_string(LocalTicks(now - hours(30)));
  const std::string future = std::to_string(LocalTicks(now + minutes(5)));
  struct Case {
    std::string stored;
    bool usable;
  };
  // The present moment still counts as past. The whole text must be digits, so a trailing letter,
  // a leading space or a minus sign makes it unusable, and so does a number too large for 64 bits.
  for (const Case& c : {Case{past, true}, Case{std::to_string(LocalTicks(now)), true},
                        Case{future, false}, Case{"", false}, Case{"abc", false}, Case{"-5", false},
                        Case{past + "x", false}, Case{" " + past, false},
                        Case{"99999999999999999999", false}, Case{"3155378976000000000", false}}) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ParseLastFreeTurn(c.stored, now).has_value(), c.usable);
  }
  EXPECT_LT(abs(duration_cast<seconds>(*ParseLastFreeTurn(past, now) - (now - hours(30))).count()),
            1);
}

TEST(WheelRules, TheCountdownShowsTheWholeTimeLeft) {
  const TimePoint now = system_clock::now();
  struct Case {
    system_clock::duration left;
    bool ready;
    const char* text;
  };
  // A part of a second is rounded up, so 300 milliseconds still show as one second and never as
  // zero while waiting. Hours do not wrap into days: 25 hours stay 25.
  for (const Case& c :
       {Case{seconds(10), false, "00:00:10"}, Case{milliseconds(300), false, "00:00:01"},
        Case{hours(25) + minutes(3) + seconds(4), false, "25:03:04"},
        Case{hours(24), false, "24:00:00"}, Case{seconds(0), true, ""},
        Case{-hours(48), true, ""}}) {
    SCOPED_TRACE(c.text);
    const Countdown countdown = FreeTurnCountdown(now + c.left, now);
    EXPECT_EQ(countdown.ready, c.ready);
    EXPECT_EQ(countdown.text, c.text);
  }
  // One hour, two minutes and three seconds: 3600 + 120 + 3. In the next line the negative hour
  // counts as none.
  EXPECT_EQ(Cooldown(1, 2, 3), seconds(3723));
  EXPECT_EQ(Cooldown(-1, 0, 10), seconds(10));
}

}  // namespace
