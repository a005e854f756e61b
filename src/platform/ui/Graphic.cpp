/*
 * Paints an image into a draw list and hit-tests graphics against their rectangle. Both rely on
 * one cached RectTransform, and without it nothing is drawn or hit. Paint puts down the optional
 * shadow first, then a single fill: a procedural shape, a nine-slice or a textured quad.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace platform {

RectTransform* Graphic::rectTransform() const {
  // A failed lookup is not remembered, so a RectTransform added later is still found.
  if (!_rect) _rect = GetComponent<RectTransform>();
  return _rect;
}

bool Graphic::HitTest(Vector2 local) const {
  RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

void Image::Paint(PaintContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Color c = color.WithAlpha(color.a * ctx.alpha);
  // The group fade is already in c.a, so a fully faded image returns before its shadow is drawn.
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  if (shadow) {
    Affine shifted = ctx.toScreen * Affine::TRS(shadowOffset, 0, {1, 1});
    ctx.list.Shadow(shifted, r, cornerRadius, shadowSpread,
                    shadowColor.WithAlpha(shadowColor.a * ctx.alpha));
  }
  if (!sprite) {
    if (gradient) {
      ctx.list.Gradient(ctx.toScreen, r, c, gradientBottom.WithAlpha(gradientBottom.a * ctx.alpha));
    } else if (shape == Shape::Rounded) {
      ctx.list.RoundedRect(ctx.toScreen, r, cornerRadius, c);
    } else if (shape == Shape::Ellipse) {
      ctx.list.Ellipse(ctx.toScreen, r, c);
    } else {
      ctx.list.Quad(ctx.toScreen, r, c);
    }
    return;
  }
  if (type == Type::Sliced && sprite->hasBorder()) {
    // Texture coordinates per sprite unit: a 64-wide sprite spanning 0.25 of the texture turns a
    // border of 16 into 16 * 0.25 / 64 = 0.0625.
    const float pw = sprite->size.x > 0 ? sprite->uv.width / sprite->size.x : 0;
    const float ph = sprite->size.y > 0 ? sprite->uv.height / sprite->size.y : 0;
    ctx.list.NineSlice(ctx.toScreen, r, c, sprite->texture, sprite->uv, sprite->borderLeft,
                       sprite->borderBottom, sprite->borderRight, sprite->borderTop,
                       sprite->borderLeft * pw, sprite->borderBottom * ph, sprite->borderRight * pw,
                       sprite->borderTop * ph);
    return;
  }
  if (preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
    float aspect = sprite->size.x / sprite->size.y;
    // Largest fit, then centred: a square sprite in a 200x100 rectangle becomes 100x100, moved in
    // by 50.
    float w = std::min(r.width, r.height * aspect), h = w / aspect;
    r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
  }
  ctx.list.Quad(ctx.toScreen, r, c, sprite->texture, sprite->uv);
}

}  // namespace platform
