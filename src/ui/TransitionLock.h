#pragma once

#include "platform/tween/Tween.h"

// The one lock of screen and window transitions (Game::tweeningUI). It remembers the tween that
// holds it, so a transition that is killed before it completes cannot keep every later screen
// and window locked out.
namespace TransitionLock {

void Acquire(const platform::TweenRef& holder);
void Release();
// Releases only a lock that `holder` took.
void ReleaseIfHeldBy(const platform::TweenRef& holder);
// Whether a transition runs; a lock whose tween is gone is cleared on the way.
bool IsLocked();

}  // namespace TransitionLock
