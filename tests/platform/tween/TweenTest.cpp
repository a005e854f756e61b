/*
 * Checks tweens from start to end: values, delays, loops, cancelling, chaining and paused time.
 * TweenFixture ties a Tweener to the engine's loop, so a tween moves when the engine steps. With
 * steps of 0.125 s, the expected values can be worked out exactly from the number of frames.
 * Callbacks write into local variables, and the tests check these between groups of frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
struct TweenFixture {
  ScopedEngine engine;
  Tweener tweens{engine.loop};
  void Frames(int n, double dt = 0.125) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};
}  // namespace

TEST(Tween, ValuesFollowTheEaseAndEndExactly) {
  TweenFixture f;
  std::vector<float> seen;
  Vector2 v2;
  Color col;
  // Plain variables can be targets through their address, so these tweens need no scene object.
  f.tweens.Value(TweenTarget::Key(&seen), 10.0f, 20.0f, 1.0f, [&](float v) { seen.push_back(v); })
      .SetEase(Ease::Linear);
  f.tweens
      .Value(TweenTarget::Key(&v2), Vector2{0, 0}, Vector2{8, -8}, 0.5f, [&](Vector2 v) { v2 = v; })
      .SetEase(Ease::InCubic);
  f.tweens.Value(TweenTarget::Key(&col), Color::white(), Color::black().WithAlpha(0), 0.5f,
                 [&](Color c) { col = c; });
  f.Frames(2);  // 0.25 s
  // A quarter of the way from 10 to 20: 10 + 10 * 0.25 = 12.5.
  EXPECT_FLOAT_EQ(seen.back(), 12.5f);
  EXPECT_FLOAT_EQ(v2.x, 1.0f);  // 8 * 0.5^3
  f.Frames(6);
  // Compared exactly, without tolerance: the last update must hand over the end value itself and
  // not a sum that comes close to it.
  EXPECT_EQ(seen.back(), 20.0f);
  EXPECT_EQ(v2, (Vector2{8, -8}));
  EXPECT_EQ(col, Color(0, 0, 0, 0));
  EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(Tween, DelayStartOnFirstUpdateAndComplete) {
  TweenFixture f;
  std::vector<std::string> events;
  f.tweens.Value({}, 0.0f, 1.0f, 0.25f, [&](float) { events.push_back("update"); })
      .SetDelay(0.25f)
      .OnStart([&] { events.push_back("start"); })
      .OnComplete([&] { events.push_back("complete"); });
  f.Frames(1);
  EXPECT_TRUE(events.empty());
  f.Frames(1);
  // At 0.25 s the delay is over, and the start callback and first update come in the same frame.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
  f.Frames(3);
  // The two further updates fall at half and at full length. Completion follows the last one, and
  // the third frame adds nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update", "complete"}));
}

TEST(Tween, LoopsRestartOrPingPong) {
  TweenFixture f;
  float restart = -1, pingpong = -1;
  bool restartDone = false;
  f.tweens.Value({}, 0.0f, 1.0f, 0.5f, [&](float v) { restart = v; })
      .SetEase(Ease::Linear)
      .SetLoops(LoopType::Restart, 2)
      .OnComplete([&] { restartDone = true; });
  f.tweens.Value({}, 0.0f, 1.0f, 0.5f, [&](float v) { pingpong = v; })
      .SetEase(Ease::Linear)
      .SetLoops(LoopType::PingPong);
  f.Frames(5);  // 0.625 s: second cycle a quarter in
  // 0.625 s is one cycle of 0.5 s plus 0.125 s, a quarter of the next. Restart counts up again to
  // 0.25, while ping-pong runs back to 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(restart, 0.25f);
  EXPECT_FLOAT_EQ(pingpong, 0.75f);  // on the way back
  f.Frames(3);
  // Eight frames make 1.0 s, exactly the two cycles asked for.
  EXPECT_TRUE(restartDone);
  EXPECT_EQ(f.tweens.activeCount(), 1u);  // the endless ping-pong
}

TEST(Tween, KillByTargetAndDeathOfTheTargetStopEveryCallback) {
  TweenFixture f;
  auto* card = SceneObject::Create("card");
  auto* other = SceneObject::Create("other");
  int updates = 0, completes = 0;
  // Shared by three tweens, so one frame adds 3.
  auto count = [&](float) { ++updates; };
  f.tweens.Value(card, 0.0f, 1.0f, 1.0f, count).OnComplete([&] { ++completes; });
  f.tweens.Value(card, 0.0f, 1.0f, 1.0f, count).OnComplete([&] { ++completes; });
  f.tweens.Value(other, 0.0f, 1.0f, 1.0f, count).OnComplete([&] { ++completes; });
  EXPECT_TRUE(f.tweens.IsTweening(card));
  f.Frames(1);
  EXPECT_EQ(updates, 3);
  // Ends both tweens on the card in one call and without their completion callbacks.
  f.tweens.Cancel(card);
  EXPECT_FALSE(f.tweens.IsTweening(card));
  // Nothing cancels this tween by hand; the death of its target has to end it.
  Destroy(other);
  f.Frames(10);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
}

TEST(Tween, CallbacksMayChainAndCancelFreely) {
  TweenFixture f;
  float scale = 1;
  auto* card = SceneObject::Create("card");
  // Like a flip: shrink, then on completion grow back on the same target.
  f.tweens.Value(card, 1.0f, 0.0f, 0.25f, [&](float v) { scale = v; }).OnComplete([&] {
    // Adds a tween to the same target from within a completion callback, so the tweener must cope
    // with new entries while it is handling a finished one.
    f.tweens.Value(card, 0.0f, 1.0f, 0.25f, [&](float v) { scale = v; }).SetEase(Ease::OutBack);
  });
  f.Frames(2);
  EXPECT_EQ(scale, 0.0f);
  // The growing tween already counts as active, although the shrinking one ended in this very
  // frame.
  EXPECT_TRUE(f.tweens.IsTweening(card));
  f.Frames(3);
  // OutBack goes past 1 on the way, yet the last value is exactly 1.
  EXPECT_EQ(scale, 1.0f);
  // A tween that cancels itself from its start callback never updates.
  bool updated = false;
  TweenRef self;
  // The callback reads self by reference. That works because it runs in a later frame, after the
  // assignment is done.
  self = f.tweens.Value({}, 0.0f, 1.0f, 1.0f, [&](float) { updated = true; }).OnStart([&] {
    self.Cancel();
  });
  f.Frames(2);
  EXPECT_FALSE(updated);
  EXPECT_FALSE(self.IsActive());
}

TEST(Tween, PausedGameTimeHoldsTweensUnlessTheyIgnoreIt) {
  TweenFixture f;
  float scaled = 0, real = 0;
  f.tweens.Value({}, 0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  f.tweens.Value({}, 0.0f, 1.0f, 1.0f, [&](float v) { real = v; })
      .SetEase(Ease::Linear)
      .SetIgnoreTimeScale();
  f.engine.runtime->clock.SetTimeScale(0);
  f.Frames(4);
  EXPECT_EQ(scaled, 0.0f);
  // Four frames of real time are 0.5 s, half of the tween, while scaled game time has not moved.
  EXPECT_FLOAT_EQ(real, 0.5f);
}

TEST(Tween, WithoutAnInstalledTweenerCallsAreHarmless) {
  ScopedEngine engine;
  ASSERT_EQ(Tweener::TryCurrent(), nullptr);
  bool ran = false;
  // No Tweener was built here, yet Current still gives something to call. It returns a reference
  // that accepts further settings but is not active, so callers need no null check.
  auto ref = Tweener::Current().Value({}, 0.0f, 1.0f, 0.1f, [&](float) { ran = true; });
  ref.SetEase(Ease::Linear).OnComplete([&] { ran = true; });
  engine.StepFrames(10);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(ref.IsActive());
  EXPECT_EQ(Tweener::Current().activeCount(), 0u);
}
