#pragma once

#include <string>

#include "platform/gfx/DrawList.h"
#include "platform/math/Vector.h"

namespace platform {

// A picture: a rectangle of a texture (usually an atlas page). `border` (left, bottom, right,
// top, in pixels) marks the edges that keep their size when the sprite is drawn nine-sliced.
struct Sprite {
  std::string name;
  TextureId texture = 0;
  Rect uv{0, 0, 1, 1};  // 0..1 texture coordinates, top left origin
  Vector2 size;         // pixels
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  bool hasBorder() const { return borderLeft + borderBottom + borderRight + borderTop > 0; }
};

}  // namespace platform
