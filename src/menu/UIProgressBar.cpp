#include "menu/UIProgressBar.h"

#include <algorithm>
#include <cmath>

namespace Velmora {

void UIProgressBar::SetValue(float value) {
  _value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  if (!fill) return;
  fill->SetAnchors({0, 0}, {_value, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetAnchoredPosition({0, 0});
}

}  // namespace Velmora
