/*
 * Builds the seat-coloured avatar badge from two ellipses, the picture laid over a ring.
 */
#include "table/HudParts.h"

#include <array>

namespace Velmora::Hud {

using platform::Color;
using platform::Image;
using platform::RectTransform;
using namespace UiLook;

Color SeatColor(int seat) {
  static constexpr std::array<Color, 4> colors = {Color::Hex(0x2f7de1), Color::Hex(0xd93a3a),
                                                  Color::Hex(0x2fa84f), Color::Hex(0xf2b632)};
  // Seats past the fourth wrap around: seat 5 gets the colour of seat 1.
  return colors[static_cast<std::size_t>(seat) % colors.size()];
}

Image* AvatarBadge(RectTransform* parent, float diameter, int seat) {
  Image* ring = Plate(parent, SeatColor(seat), 0);
  ring->shape = Image::Shape::Ellipse;
  ring->raycastTarget = false;
  // A diameter of 100 gives a picture of 84, leaving 8 for the ring on each side. The diameter
  // sizes only the picture; the ring is made from the parent alone.
  const float inner = diameter * 0.84f;
  Image* picture = Plate(Node("Picture", parent, {inner, inner}), kPaper, 0);
  picture->shape = Image::Shape::Ellipse;
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  return picture;
}

}  // namespace Velmora::Hud
