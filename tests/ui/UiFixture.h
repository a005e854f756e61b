/*
 * Gives each UI test its own engine and frees the static transition lock before and after, so no
 * test inherits it.
 */
#pragma once

#include "core/Game.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/TransitionLock.h"

// A headless engine with tweens, stepped in frames of 1/32 s (exact in binary).
struct UiFixture {
  static constexpr double kFrame = 1.0 / 32;
  platform::ScopedEngine engine;
  platform::Tweener tweener{engine.loop};
  platform::UiSystem ui{engine.loop};

  UiFixture() { TransitionLock::Release(); }
  ~UiFixture() { TransitionLock::Release(); }

  double Now() const { return platform::CurrentClock().time(); }
  void Run(double seconds) {
    // Rounds up to whole frames: Run(0.15) takes five, 0.15625 s.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  void Frame() { engine.Step(kFrame); }
};
