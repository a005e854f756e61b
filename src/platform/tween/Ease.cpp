/*
 * Maps clamped progress to eased progress with a closed formula per curve, and turns a curve's
 * name into its enum value. Both functions are pure and share no changing state, so calls may come
 * in any order.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves leave the 0..1 range: at 0.5 InBack gives about -0.088 and OutBack
// about 1.088.
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, shifted so that they meet: the first reaches 1 at t = 1/2.75,
// and the last gives 0.015625 + 0.984375 = 1 at t = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  return t -= 2.625f / d, n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  // Keeps the square roots below real, and holds the end values for progress outside the range.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at zero, so the start is set by hand.
      return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::SmoothStep:
      return t * t * (3 - 2 * t);
    case Ease::SmootherStep:
      return t * t * t * (t * (t * 6 - 15) + 10);
  }
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {
      {"linear", Ease::Linear},         {"inquad", Ease::InQuad},
      {"outquad", Ease::OutQuad},       {"inoutquad", Ease::InOutQuad},
      {"incubic", Ease::InCubic},       {"outcubic", Ease::OutCubic},
      {"inoutcubic", Ease::InOutCubic}, {"incirc", Ease::InCirc},
      {"outcirc", Ease::OutCirc},       {"inoutcirc", Ease::InOutCirc},
      {"insine", Ease::InSine},         {"outsine", Ease::OutSine},
      {"inoutsine", Ease::InOutSine},   {"inback", Ease::InBack},
      {"outback", Ease::OutBack},       {"inexpo", Ease::InExpo},
      {"outexpo", Ease::OutExpo},       {"outbounce", Ease::OutBounce},
      {"smoothstep", Ease::SmoothStep}, {"smootherstep", Ease::SmootherStep},
  };
  std::string key;
  for (char ch : name) {
    if (ch != '-' && ch != '_' && ch != ' ') key += static_cast<char>(std::tolower(ch));
  }
  // Runs after separators and case are gone, so "Ease-Out_Circ" becomes "easeoutcirc", then
  // "outcirc". A bare "ease" leaves an empty key and matches nothing.
  if (key.rfind("ease", 0) == 0) key.erase(0, 4);
  for (auto& [text, ease] : kNames) {
    if (key == text) return ease;
  }
  return std::nullopt;
}

}  // namespace platform
