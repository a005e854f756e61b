/*
 * Computes pictures pixel by pixel on the CPU. The shape functions hand Paint a signed distance
 * and a fill colour, both taking points measured from the image's centre with y down, and Paint
 * turns the distance into soft-edged coverage. Over and Compose change an existing image in place:
 * Over at a whole-pixel offset, Compose turned by an angle and sampled between pixels. Stored
 * pixels hold straight alpha, so Compose works on premultiplied values and converts back before it
 * writes.
 */
#include "platform/gfx/Procedural.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform::procedural {

namespace {
constexpr float kPi = 3.14159265f;

Color Unpack(std::uint32_t p) {
  return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
          ((p >> 24) & 0xff) / 255.0f};
}

// Red goes in the lowest byte and alpha in the highest, matching Unpack: opaque red becomes
// 0xff0000ff.
std::uint32_t Pack(Color c) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255)); };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a) << 24;
}

// Colour scaled by its alpha, so averaging ignores the colour of transparent pixels. Opaque white
// averaged with transparent black gives 0.5 in all four channels, which unpacks to
// half-transparent white, not grey.
struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

Premultiplied Premultiply(std::uint32_t px) {
  const Color c = Unpack(px);
  return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

std::uint32_t PackPremultiplied(Premultiplied p) {
  // Guards the division below.
  if (p.a <= 0) return 0;
  return Pack(Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a));
}

// The picture's colour at a point in its own pixel space; transparent outside it.
Premultiplied Sample(const PixelImage& img, float x, float y) {
  // Pixel centres lie at half coordinates: x = 0.5 reads column 0 alone, while x = 1 mixes columns
  // 0 and 1 equally.
  const float fx = x - 0.5f, fy = y - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  Premultiplied out;
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      const int px = x0 + dx, py = y0 + dy;
      // A skipped neighbour still keeps its share of the weight, so the picture's border fades out
      // instead of ending hard.
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
      const Premultiplied c =
          Premultiply(img.pixels[static_cast<std::size_t>(py) * img.width + px]);
      out = {out.r + c.r * w, out.g + c.g * w, out.b + c.b * w, out.a + c.a * w};
    }
  }
  return out;
}

// Distance from p to a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(Vector2 p, Vector2 half, float radius) {
  // The absolute values fold all four corners into one, and q is measured from that corner's arc
  // centre. With half = (32, 32) and radius 16, p = (32, 0) gives q = (16, -16) and a distance of
  // 0, right on the edge; the box's centre gives -32.
  Vector2 q{std::abs(p.x) - half.x + radius, std::abs(p.y) - half.y + radius};
  Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Paints every pixel from its signed distance: fill inside, border within `borderWidth` of the
// edge, one pixel of antialiasing at each transition.
PixelImage Paint(int w, int h, const std::function<float(Vector2)>& distance,
                 const std::function<Color(Vector2)>& fill, float borderWidth, Color border) {
  PixelImage img(std::max(w, 1), std::max(h, 1));
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Vector2 p{x + 0.5f - img.width / 2.0f, y + 0.5f - img.height / 2.0f};
      float d = distance(p);
      // Full coverage from half a pixel inside, 0.5 on the edge, none from half a pixel outside.
      float coverage = Clamp01(0.5f - d);
      if (coverage <= 0) continue;
      Color c = fill(p);
      // With a border of 4, d = -3.5 is still pure border, -4 an even mix and -4.5 pure fill.
      if (borderWidth > 0) c = Color::Lerp(border, c, Clamp01(-d - borderWidth + 0.5f));
      img.at(x, y) = Pack(c.WithAlpha(c.a * coverage));
    }
  }
  return img;
}
}  // namespace

PixelImage RoundedRect(int width, int height, float radius, Color fill, float borderWidth,
                       Color border) {
  Vector2 half{width / 2.0f, height / 2.0f};
  // Half the shorter side is the most that fits: a 64 by 20 plate takes at most 10.
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return Paint(
      width, height, [&](Vector2 p) { return RoundedBoxDistance(p, half, radius); },
      [&](Vector2) { return fill; }, borderWidth, border);
}

PixelImage RoundedGradient(int width, int height, float radius, Color top, Color bottom) {
  Vector2 half{width / 2.0f, height / 2.0f};
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return Paint(
      width, height, [&](Vector2 p) { return RoundedBoxDistance(p, half, radius); },
      [&](Vector2 p) { return Color::Lerp(top, bottom, Clamp01(p.y / height + 0.5f)); }, 0,
      Color::clear());
}

PixelImage Circle(int diameter, Color fill, float borderWidth, Color border) {
  float r = diameter / 2.0f;
  return Paint(
      diameter, diameter, [&](Vector2 p) { return p.magnitude() - r; },
      [&](Vector2) { return fill; }, borderWidth, border);
}

PixelImage Ring(int diameter, float thickness, Color color) {
  // Radius of the band's middle line, set so that the outer edge meets the image's edge: diameter
  // 128 and thickness 10 give 59, a band from 54 to 64.
  float r = diameter / 2.0f - thickness / 2;
  return Paint(
      diameter, diameter, [&](Vector2 p) { return std::abs(p.magnitude() - r) - thickness / 2; },
      [&](Vector2) { return color; }, 0, Color::clear());
}

PixelImage Star(int diameter, int points, Color fill) {
  points = std::max(points, 3);
  const float outer = diameter / 2.0f, inner = outer * 0.45f;
  return Paint(
      diameter, diameter,
      [&](Vector2 p) {
        // Radius of the star outline at this angle, linear between tip and notch.
        float angle = std::atan2(p.x, -p.y);
        float sector = 2 * kPi / points;
        // Angle 0 points straight up, and the added full turn keeps fmod's argument from going
        // negative. Five points make sectors of 72 degrees, with tips at t = 0 and 1 and the notch
        // at 0.5, where the edge falls to 0.45 of the outer radius.
        float t = std::fmod(angle + 2 * kPi, sector) / sector;
        float edge = Lerp(outer, inner, 1 - std::abs(t * 2 - 1));
        // The gap along the radius overstates the distance to a slanted edge; scaling it by 0.8
        // spreads the fade over 1.25 pixels of radius.
        return (p.magnitude() - edge) * 0.8f;
      },
      [&](Vector2) { return fill; }, 0, Color::clear());
}

// x and y place the source's top left corner and may be negative; whatever falls outside dst is
// skipped.
void Over(PixelImage& dst, const PixelImage& src, int x, int y, bool insideOnly) {
  for (int sy = 0; sy < src.height; ++sy) {
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      Color s = Unpack(src.pixels[static_cast<std::size_t>(sy) * src.width + sx]);
      Color d = Unpack(dst.at(dx, dy));
      // Fades the source by the alpha beneath it, so fully transparent pixels of dst stay
      // untouched.
      if (insideOnly) s.a *= d.a;
      const float a = s.a + d.a * (1 - s.a);
      if (a <= 0) continue;
      auto mix = [&](float sc, float dc) { return (sc * s.a + dc * d.a * (1 - s.a)) / a; };
      dst.at(dx, dy) = Pack({mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), a});
    }
  }
}

// Positive degrees turn the picture clockwise as seen, since y runs down: at 90, the canvas pixel
// 10 below the centre reads the picture 10 to the right of its middle.
void Compose(PixelImage& canvas, const PixelImage& picture, Vector2 centre, float degrees) {
  const float rad = degrees * kPi / 180, c = std::cos(rad), s = std::sin(rad);
  // The turned picture's bounds on the canvas, to visit only the pixels it can touch.
  const float reach = 0.5f * std::hypot(static_cast<float>(picture.width), picture.height) + 1;
  // Half the diagonal covers the picture at any angle, and the clamps allow it to hang over the
  // canvas edge.
  const int x0 = std::max(0, static_cast<int>(centre.x - reach));
  const int x1 = std::min(canvas.width, static_cast<int>(centre.x + reach) + 1);
  const int y0 = std::max(0, static_cast<int>(centre.y - reach));
  const int y1 = std::min(canvas.height, static_cast<int>(centre.y + reach) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Back from the canvas pixel's centre into the picture: turn by -degrees.
      const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
      const Premultiplied src = Sample(picture, c * dx + s * dy + picture.width / 2.0f,
                                       -s * dx + c * dy + picture.height / 2.0f);
      if (src.a <= 0) continue;
      const Premultiplied dst = Premultiply(canvas.at(x, y));
      const float keep = 1 - src.a;
      canvas.at(x, y) = PackPremultiplied(Premultiplied{
          src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep});
    }
  }
}

}  // namespace platform::procedural
