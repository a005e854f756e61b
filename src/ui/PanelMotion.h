#pragma once

#include <functional>

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

// How screens and windows move: a fade of the panel's canvas group and a slide of its
// rectangle. The slide is the tween that holds the transition lock, from its first update on.
class PanelMotion {
 public:
  PanelMotion(platform::Component& owner, platform::RectTransform*& rect,
              platform::CanvasGroup*& group)
      : _owner(owner), _rect(rect), _group(group) {}

  // Takes the rectangle and the canvas group from the panel's object where they are not set.
  void FindParts();
  void SetAlpha(float alpha) const;
  void SetPosition(platform::Vector2 position) const;
  // Nothing happens without a canvas group.
  void Fade(float from, float to, float seconds, platform::Ease ease);
  // Starts the slide; onStart runs on its first update, after the lock is taken.
  platform::TweenRef& Slide(platform::Vector2 from, platform::Vector2 to, float seconds,
                            platform::Ease ease, std::function<void()> onStart = {});
  // A slide that dies with its panel must not leave the lock set.
  void ReleaseLockIfHeld() const;

 private:
  platform::Component& _owner;
  platform::RectTransform*& _rect;
  platform::CanvasGroup*& _group;
  platform::TweenRef _slide;
};
