/*
 * Holds the wheel's arithmetic: a weighted draw of a sector, the angle during a turn, and the
 * clock for the next free spin. DrawSector sums the weights, picks a number within that sum and
 * lets SectorFor find its sector. For the free spin, ParseLastFreeTurn turns stored local ticks
 * back into a time point, and FreeTurnCountdown formats the gap between two such points. No state
 * is kept here; apart from the random source and the system's time zone, results depend on the
 * arguments.
 */
#include "menu/WheelRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace WheelRules {

namespace {

using namespace std::chrono;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Seconds from the start of year 1 to 1970.
constexpr std::int64_t kEpochSeconds = 62'135'596'800;
// The last tick of year 9999; nothing later is a time.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

}  // namespace

int SectorAngle(std::size_t index, std::size_t count) {
  if (count == 0) return 0;
  // The division drops the remainder: 7 sectors stand 51 degrees apart and the last one is at 357,
  // while 8 stand 45 apart and end at 360.
  return static_cast<int>(360 / count) * static_cast<int>(index + 1);
}

std::int64_t TotalWeight(std::span<const int> weights) {
  std::int64_t total = 0;
  for (int w : weights) total += std::max(w, 0);
  return total;
}

std::optional<std::size_t> SectorFor(std::span<const int> weights, std::int64_t r) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += std::max(weights[i], 0);
    // With weights {2, 0, 3}, r of 1 or 2 gives sector 0 and 3 to 5 gives sector 2. A zero weight
    // adds nothing to the sum, so its sector can't be the first to reach r, provided r is at least
    // 1.
    if (sum >= r) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> DrawSector(std::span<const int> weights, platform::Random& random) {
  const std::int64_t total = TotalWeight(weights);
  // Also keeps the modulo below from dividing by zero.
  if (total <= 0) return std::nullopt;
  // The modulo gives 0 to total - 1, and the 1 added shifts that to the range SectorFor expects.
  const auto r =
      static_cast<std::int64_t>(random.NextU64() % static_cast<std::uint64_t>(total)) + 1;
  return SectorFor(weights, r);
}

float RotationAt(float start, float final, double t) {
  // Clamping holds the wheel at start before the turn and at final after it, however late the last
  // frame comes.
  const double p = std::clamp(t / kTurnSeconds, 0.0, 1.0);
  // The speed is zero at both ends; halfway through, p = 0.5 gives 0.125 * 4 = 0.5.
  const double eased = p * p * p * (p * (6 * p - 15) + 10);
  return static_cast<float>(start + (final - start) * eased);
}

std::int64_t LocalTicks(TimePoint t) {
  const auto since = duration_cast<nanoseconds>(t.time_since_epoch());
  // floor rounds down for times before 1970 too, which keeps the fraction below from going
  // negative.
  const std::time_t secs = static_cast<std::time_t>(floor<seconds>(since).count());
  std::tm local{};
  localtime_r(&secs, &local);
  const std::int64_t localSecs = static_cast<std::int64_t>(secs) + local.tm_gmtoff;
  const std::int64_t fraction = (since - floor<seconds>(since)).count() / 100;
  return (localSecs + kEpochSeconds) * kTicksPerSecond + fraction;
}

TimePoint FromLocalTicks(std::int64_t ticks) {
  const std::int64_t localSecs = ticks / kTicksPerSecond - kEpochSeconds;
  const std::int64_t fraction = ticks % kTicksPerSecond;
  // The wall time read as if it were universal, then placed in this zone (daylight saving
  // worked out by the system).
  const std::time_t wall = static_cast<std::time_t>(localSecs);
  std::tm local{};
  gmtime_r(&wall, &local);
  // A negative flag makes mktime work out daylight saving itself; the 0 left by gmtime_r would
  // claim standard time.
  local.tm_isdst = -1;
  const std::time_t utc = std::mktime(&local);
  return TimePoint(
      duration_cast<system_clock::duration>(seconds(utc) + nanoseconds(fraction * 100)));
}

std::optional<TimePoint> ParseLastFreeTurn(std::string_view stored, TimePoint now) {
  std::int64_t ticks = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
  // The whole text has to be a number: "12x" stops early and fails on end, and a number too large
  // for 64 bits fails on error.
  if (stored.empty() || error != std::errc() || end != stored.data() + stored.size()) {
    return std::nullopt;
  }
  // The stored value is local time, so it is compared with now in local ticks as well.
  if (ticks < 0 || ticks > kMaxTicks || ticks > LocalTicks(now)) return std::nullopt;
  return FromLocalTicks(ticks);
}

std::chrono::seconds Cooldown(int hours, int minutes, int secondsPart) {
  // A negative part counts as 0 and can't shorten the others.
  return std::chrono::hours(std::max(hours, 0)) + std::chrono::minutes(std::max(minutes, 0)) +
         std::chrono::seconds(std::max(secondsPart, 0));
}

Countdown FreeTurnCountdown(TimePoint next, TimePoint now) {
  // Whole seconds, rounded up, so the last second still shows 00:00:01.
  const auto left = ceil<seconds>(next - now).count();
  if (left <= 0) return {true, {}};
  char text[32];
  // 90061 seconds left come out as 25:01:01.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
  return {false, text};
}

}  // namespace WheelRules
