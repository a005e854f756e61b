/*
 * Checks the easing curves, the parsing of their names and the smoothing that follows a moving
 * target. The curves are tested first for the ends they share and then at points worked out by
 * hand; the smoothing is run step by step, as a frame loop would.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

using namespace platform;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Reaches each curve as long as SmootherStep is the last enumerator; one added behind it would
  // not be tested.
  for (int e = 0; e <= static_cast<int>(Ease::SmootherStep); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-6);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-6);
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 2), 1, 1e-6);  // clamped
  }
}

TEST(Ease, ValuesAtChosenTimes) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Expected values are worked out from the formulas. InCirc is 1 - sqrt(1 - t*t), so 0.5 gives 1
  // - sqrt(0.75), and InOutCirc at 0.25 is half of that. OutExpo is 1 - 2^(-10t), so 0.5 gives 1 -
  // 1/32. OutBounce first touches the end value at 1/2.75.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
      {Ease::InOutCirc, 0.75f, (1 + std::sqrt(0.75f)) / 2},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::SmootherStep, 0.25f, 0.103515625f},
      {Ease::SmootherStep, 0.5f, 0.5f},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
  }
  // Out-back overshoots past the end before settling.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

TEST(Ease, NamesParse) {
  EXPECT_EQ(ParseEase("easeOutCirc"), Ease::OutCirc);
  EXPECT_EQ(ParseEase("linear"), Ease::Linear);
  EXPECT_EQ(ParseEase("out-back"), Ease::OutBack);
  EXPECT_FALSE(ParseEase("wobble"));
}

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
  // SmoothDamp updates velocity, and the same variable must be passed to each following step to
  // keep the motion smooth.
  Vector2 pos{0, 0}, velocity{0, 0};
  const Vector2 target{100, -50};
  // Starts huge so that the first distance passes the check for getting closer.
  float lastDistance = 1e9f;
  for (int i = 0; i < 60; ++i) {
    pos = SmoothDamp(pos, target, velocity, 0.1f, 1.0f / 30);
    float d = Vector2::Distance(pos, target);
    EXPECT_LE(d, lastDistance + 1e-4f);
    EXPECT_LE(pos.x, 100.0f + 1e-4f);
    lastDistance = d;
  }
  EXPECT_LT(lastDistance, 0.01f);
  // A very short smoothing time follows almost at once, as a dragged card does.
  Vector2 v{0, 0};
  // The step is about 33 times the smoothing time, so one call covers nearly the whole way.
  EXPECT_NEAR(SmoothDamp({0, 0}, {10, 0}, v, 0.001f, 1.0f / 30).x, 10, 0.05);
}
