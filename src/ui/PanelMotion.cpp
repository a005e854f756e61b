/*
 * Moves and fades a panel by tweens that write through this object, so it must stay in place while
 * they run. Slide takes the TransitionLock when its tween starts, and ReleaseLockIfHeld asks for
 * its release on behalf of that same tween.
 */
#include "ui/PanelMotion.h"

#include <utility>

#include "ui/TransitionLock.h"

using platform::Tweener;
using platform::Vector2;

// Looks up only what is still missing; a part not found stays null and its setter does nothing.
void PanelMotion::FindParts() {
  if (!_rect) _rect = _owner.GetComponent<platform::RectTransform>();
  if (!_group) _group = _owner.GetComponent<platform::CanvasGroup>();
}

void PanelMotion::SetAlpha(float alpha) const {
  if (_group) _group->alpha = alpha;
}

void PanelMotion::SetPosition(Vector2 position) const {
  if (_rect) _rect->SetAnchoredPosition(position);
}

void PanelMotion::Fade(float from, float to, float seconds, platform::Ease ease) {
  if (!_group) return;
  SetAlpha(from);
  Tweener::Current()
      .Value(&_owner, from, to, seconds, [this](float a) { SetAlpha(a); })
      .SetEase(ease);
}

platform::TweenRef& PanelMotion::Slide(Vector2 from, Vector2 to, float seconds, platform::Ease ease,
                                       std::function<void()> onStart) {
  _slide =
      Tweener::Current().Value(&_owner, from, to, seconds, [this](Vector2 p) { SetPosition(p); });
  _slide.SetEase(ease).OnStart([this, onStart = std::move(onStart)] {
    if (onStart) onStart();
    TransitionLock::Acquire(_slide);
  });
  // A reference to the member, so the next Slide overwrites what the caller holds.
  return _slide;
}

void PanelMotion::ReleaseLockIfHeld() const {
  TransitionLock::ReleaseIfHeldBy(_slide);
}
