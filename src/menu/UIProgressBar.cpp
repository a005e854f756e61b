/*
 * Shows a fraction by moving the fill's right anchor, either at once or through a delayed tween
 * that calls SetValue on each step.
 */
#include "menu/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"

namespace Velmora {

void UIProgressBar::SetValue(float value) {
  // clamp would let NaN through, so a value that isn't finite becomes 0.
  _value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  if (!fill) return;
  fill->SetAnchors({0, 0}, {_value, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetAnchoredPosition({0, 0});
}

void UIProgressBar::TweenTo(float value) {
  const float from = _value;
  // The handle lets a late step find out that the bar is gone.
  platform::Handle<UIProgressBar> self = this;
  // Drops a tween still running on this bar, or two would set the value in turn.
  platform::Tweener::Current().Cancel(this);
  platform::Tweener::Current()
      .Value(this, from, value, value < from ? 0.1f : 1.0f,
             [self](float v) {
               if (self) self->SetValue(v);
             })
      .SetEase(platform::Ease::InCubic)
      .SetDelay(0.5f);
}

}  // namespace Velmora
