#include "ui/TransitionLock.h"

#include "core/Game.h"

namespace TransitionLock {
namespace {
platform::TweenRef g_holder;
platform::Tweener* g_tweener = nullptr;
}  // namespace

void Acquire(const platform::TweenRef& holder) {
  g_holder = holder;
  g_tweener = platform::Tweener::TryCurrent();
  Game::tweeningUI = true;
}

void Release() {
  g_holder = {};
  g_tweener = nullptr;
  Game::tweeningUI = false;
}

void ReleaseIfHeldBy(const platform::TweenRef& holder) {
  if (holder.id() != 0 && g_holder.id() == holder.id()) Release();
}

bool IsLocked() {
  if (Game::tweeningUI && g_holder.id() != 0) {
    // A holder from a tweener that is gone (or replaced) cannot be asked any more.
    const bool sameTweener = g_tweener && g_tweener == platform::Tweener::TryCurrent();
    if (!sameTweener || !g_holder.IsActive()) Release();
  }
  return Game::tweeningUI;
}

}  // namespace TransitionLock
