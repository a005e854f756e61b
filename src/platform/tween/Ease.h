#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Easing curves: pure functions from progress t in [0, 1] to eased progress (0 at 0, 1 at 1;
// OutBack overshoots in between).
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InCirc,
  OutCirc,
  InOutCirc,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InExpo,
  OutExpo,
  OutBounce,
  SmoothStep,
  SmootherStep,
};

// The curve a tween gets when none is named.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);
// "linear", "easeOutCirc", "outBack"... (case-insensitive, an "ease" prefix optional).
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace platform
