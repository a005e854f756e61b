#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Random.h"

// The free-coins wheel's rules, apart from its window: which sector a spin lands on, how the
// wheel turns there, and when the next free spin is due.
namespace WheelRules {

using TimePoint = std::chrono::system_clock::time_point;

inline constexpr double kTurnSeconds = 4;
inline constexpr int kFullTurnsDegrees = 1800;

// Where sector `index` of `count` stands: (360 / count, in whole degrees) times (index + 1).
int SectorAngle(std::size_t index, std::size_t count);

// The sum of the weights; a negative weight counts as 0.
std::int64_t TotalWeight(std::span<const int> weights);
// The sector that r (1 to the total) falls in: the first whose running sum reaches r.
std::optional<std::size_t> SectorFor(std::span<const int> weights, std::int64_t r);
// A sector drawn by weight; nothing when there are no sectors or their weights sum to 0.
std::optional<std::size_t> DrawSector(std::span<const int> weights, platform::Random& random);

// The wheel's angle t seconds into a turn from `start` to `final` degrees (smootherstep).
float RotationAt(float start, float final, double t);

// Local time as 100-nanosecond ticks since the start of year 1, and back.
std::int64_t LocalTicks(TimePoint t);
TimePoint FromLocalTicks(std::int64_t ticks);

// The time of the last free spin as the preference holds it; nothing when the text is not a
// count of ticks, is negative, or lies after now (a clock set back, or a value from elsewhere).
std::optional<TimePoint> ParseLastFreeTurn(std::string_view stored, TimePoint now);

std::chrono::seconds Cooldown(int hours, int minutes, int seconds);

// What the countdown shows: the whole time left as hh:mm:ss (hours may pass 23), or ready
// when none is left.
struct Countdown {
  bool ready = false;
  std::string text;
};
Countdown FreeTurnCountdown(TimePoint next, TimePoint now);

}  // namespace WheelRules
