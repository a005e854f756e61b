/*
 * Turns pointer presses into one onDown and one matching onUp; the held flag makes a repeated
 * press or a stray release do nothing.
 */
#include "table/UIHoldButton.h"

namespace Velmora {

namespace {
constexpr float kHeldShade = 0.8f;
}

void UIHoldButton::OnPointerDown(platform::PointerEventData& e) {
  e.Use();
  if (_held) return;
  _held = true;
  if (graphic) {
    // Saved before darkening, so that Release can restore the exact colour.
    _normal = graphic->color;
    graphic->color = {_normal.r * kHeldShade, _normal.g * kHeldShade, _normal.b * kHeldShade,
                      _normal.a};
  }
  if (onDown) onDown();
}

void UIHoldButton::OnPointerUp(platform::PointerEventData& e) {
  e.Use();
  Release();
}

void UIHoldButton::OnDisable() {
  Release();
}

void UIHoldButton::Release() {
  if (!_held) return;
  _held = false;
  if (graphic) graphic->color = _normal;
  if (onUp) onUp();
}

}  // namespace Velmora
