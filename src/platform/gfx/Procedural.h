#pragma once

#include "platform/gfx/TextureStore.h"
#include "platform/math/Vector.h"

namespace platform {

// Pictures drawn in code, antialiased through signed distances: the building blocks of the
// game's art (card plates, backs, buttons, avatars, icons).
namespace procedural {

// Rounded rectangle, optionally with a border of `borderWidth` pixels in `border` colour.
PixelImage RoundedRect(int width, int height, float radius, Color fill, float borderWidth = 0,
                       Color border = Color::clear());
// Same, filled with a vertical gradient from `top` to `bottom`.
PixelImage RoundedGradient(int width, int height, float radius, Color top, Color bottom);
PixelImage Circle(int diameter, Color fill, float borderWidth = 0, Color border = Color::clear());
// Ring of the given thickness (e.g. a wheel rim or an avatar frame).
PixelImage Ring(int diameter, float thickness, Color color);
// Regular star with `points` tips.
PixelImage Star(int diameter, int points, Color fill);

// Draws src over dst with its top-left corner at (x, y), clipped to dst, optionally only where
// dst is already painted (so a figure stays inside its round frame).
void Over(PixelImage& dst, const PixelImage& src, int x, int y, bool insideOnly = false);

// Draws `picture` over `canvas` (source over), its centre at `centre` in canvas pixels (y
// down), turned clockwise by `degrees`. Sampled bilinearly on premultiplied colour, so turned
// edges stay smooth and free of dark fringes.
void Compose(PixelImage& canvas, const PixelImage& picture, Vector2 centre, float degrees = 0);

}  // namespace procedural
}  // namespace platform
