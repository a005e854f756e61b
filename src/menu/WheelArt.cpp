/*
 * Draws the lucky wheel and its pointer as vector shapes and supplies two small icons painted in
 * code. WheelFace works in layers, from the rim disc through the wedges to the spokes and pins, so
 * the order of the calls decides what stays visible. SectorMiddle sets the angles for both wedges
 * and spokes, which keeps them aligned. The icons share one atlas, built on the first request for
 * either of them.
 */
#include "menu/WheelArt.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Procedural.h"
#include "platform/gfx/SpriteAtlas.h"

namespace Velmora {

using platform::Color;
using platform::Vector2;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kArcSteps = 12;

Vector2 OnCircle(Vector2 centre, float radius, float degrees) {
  const float a = degrees * kPi / 180;
  return {centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
}

// Multiplies the colour's own alpha by the given one, so a half-transparent colour drawn at half
// strength ends at a quarter.
Color Faded(Color c, float alpha) {
  return c.WithAlpha(c.a * alpha);
}

constexpr int kIconSize = 64;

platform::PixelImage PlayIcon() {
  platform::PixelImage img =
      platform::procedural::Circle(kIconSize, Color::Hex(0xfbf7ef), 3, Color::Hex(0x1d2a33));
  // A play sign: a triangle pointing right, a little right of the middle.
  constexpr std::uint32_t kRed = 0xff3a3ad9;  // 0xAABBGGRR
  for (int y = 18; y < 46; ++y) {
    // Rows widen towards the middle and narrow again: half runs from 0 at y = 18 to 13 at y = 31
    // and 32, then back to 0 at y = 45. The widest rows reach x = 24 + 13 * 24 / 14 = 46.
    const int half = std::min(y - 18, 45 - y);
    for (int x = 24; x <= 24 + half * 24 / 14 && x < 50; ++x) img.at(x, y) = kRed;
  }
  return img;
}

platform::SpriteAtlas& Icons() {
  // Built once and kept until the program ends, so later calls only look sprites up.
  static platform::SpriteAtlas atlas = [] {
    platform::SpriteAtlas a;
    a.Add("coin",
          platform::procedural::Circle(kIconSize, Color::Hex(0xf2b84b), 8, Color::Hex(0xd99a2b)));
    a.Add("video", PlayIcon());
    a.Build();
    return a;
  }();
  return atlas;
}

}  // namespace

const platform::Sprite* CoinIcon() {
  return Icons().Get("coin");
}

const platform::Sprite* VideoIcon() {
  return Icons().Get("video");
}

// With 8 sectors the width is 45, so sector 0 has its middle at 45 degrees and sector 7 at -270,
// which is the top. A count of 0 or less is treated as 1 to avoid dividing by zero.
float WheelFace::SectorMiddle(int index, int count) {
  const float width = 360.f / static_cast<float>(count > 0 ? count : 1);
  return 90 - width * static_cast<float>(index + 1);
}

void WheelFace::Paint(platform::PaintContext& ctx) {
  const platform::Rect r = rectTransform()->rect();
  const Vector2 centre = r.center();
  const float outer = std::min(r.width, r.height) / 2;
  const float face = outer * 0.93f;
  // Drawn first and at full size; the wedges then cover all but the outer 7 percent of the radius,
  // which remains as the rim.
  ctx.list.Ellipse(ctx.toScreen, r, Faded(rim, ctx.alpha));
  if (sectors <= 0) return;
  const float width = 360.f / static_cast<float>(sectors);
  for (int i = 0; i < sectors; ++i) {
    const float middle = SectorMiddle(i, sectors);
    // The centre comes first, followed by 13 points along the arc, as 12 steps have 13 ends.
    std::vector<Vector2> wedge{centre};
    for (int step = 0; step <= kArcSteps; ++step) {
      wedge.push_back(OnCircle(centre, face, middle - width / 2 + width * step / kArcSteps));
    }
    // Colours repeat when there are fewer of them than sectors; the empty case is split off
    // because the modulo would divide by zero.
    const Color fill =
        colours.empty() ? Color::white() : colours[static_cast<std::size_t>(i) % colours.size()];
    ctx.list.ConvexPolygon(ctx.toScreen, wedge, Faded(fill, ctx.alpha));
  }
  // Thin spokes between the wedges and pins on the rim.
  for (int i = 0; i < sectors; ++i) {
    const float edge = SectorMiddle(i, sectors) + width / 2;
    const Vector2 tip = OnCircle(centre, face, edge);
    // An offset of 1.5 at right angles to the spoke, used on both sides, makes it 3 units thick
    // from end to end.
    const Vector2 side = OnCircle({0, 0}, 1.5f, edge + 90);
    const Vector2 spoke[] = {centre + side, tip + side, tip - side, centre - side};
    ctx.list.ConvexPolygon(ctx.toScreen, spoke, Faded(rim, ctx.alpha * 0.9f));
    // Halfway between the wedges' edge and the outer edge, so the pin sits in the middle of the
    // rim.
    const Vector2 pin = OnCircle(centre, (outer + face) / 2, edge);
    ctx.list.Ellipse(ctx.toScreen, {pin.x - 5, pin.y - 5, 10, 10},
                     Faded(Color::Hex(0xfff4d6), ctx.alpha));
  }
}

void WheelPointer::Paint(platform::PaintContext& ctx) {
  const platform::Rect r = rectTransform()->rect();
  // The y axis points up, so the tip at r.y is the lowest point.
  const Vector2 points[] = {
      {r.x, r.y + r.height}, {r.x + r.width / 2, r.y}, {r.x + r.width, r.y + r.height}};
  ctx.list.ConvexPolygon(ctx.toScreen, points, Faded(color, ctx.alpha));
}

}  // namespace Velmora
