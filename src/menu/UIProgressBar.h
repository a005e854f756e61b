#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace Velmora {

// A bar that shows a value from 0 to 1 as the width of its fill.
class UIProgressBar : public platform::Component {
 public:
  // Stretched over the bar's height, from its left edge.
  platform::RectTransform* fill = nullptr;

  float value() const { return _value; }
  // Values outside 0..1 are held at the nearer end.
  void SetValue(float value);
  // Moves to the value after half a second: quickly down, in a second up.
  void TweenTo(float value);

 private:
  float _value = 0;
};

}  // namespace Velmora
