#pragma once

#include "platform/gfx/DrawList.h"
#include "platform/gfx/Sprite.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Everything a graphic needs to draw itself this frame.
struct PaintContext {
  DrawList& list;
  Affine toScreen;   // this graphic's local space -> screen pixels (y down)
  float alpha;       // product of the canvas groups above
  float pixelScale;  // screen pixels per local unit (for crisp text)
};

// Something drawn in a RectTransform's rectangle, with a colour and, when raycastTarget is on,
// a target of pointer events.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  virtual void Paint(PaintContext& ctx) = 0;
  // Hit test in local space; images and text use their rectangle.
  virtual bool HitTest(Vector2 local) const;

 private:
  mutable RectTransform* _rect = nullptr;
};

// A sprite or a procedural shape filling the rectangle.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced };
  enum class Shape { Rectangle, Rounded, Ellipse };

  const Sprite* sprite = nullptr;  // null: the shape in the plain colour
  Type type = Type::Simple;
  Shape shape = Shape::Rectangle;  // used without a sprite
  float cornerRadius = 0;
  bool preserveAspect = false;
  // Without a sprite: an optional vertical gradient to this colour at the bottom.
  bool gradient = false;
  Color gradientBottom = Color::white();
  // An optional soft shadow below the shape.
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.35f};
  Vector2 shadowOffset{0, -4};
  float shadowSpread = 8;

  void Paint(PaintContext& ctx) override;
};

}  // namespace platform
