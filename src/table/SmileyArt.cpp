/*
 * Paints the chat's smileys pixel by pixel and hands them out as sprites from one atlas. Each
 * shape is a signed distance, negative inside and positive outside, which Cover turns into a blend
 * weight. Picture layers head, features and tongue for one Face, and Sprites runs it over kFaces
 * on the first call and keeps the result. Coordinates are in pixels with y growing downward.
 */
#include "table/SmileyArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/gfx/SpriteAtlas.h"
#include "table/ChatText.h"

namespace Velmora::SmileyArt {
namespace {

using platform::Color;
using platform::PixelImage;
using platform::Vector2;

constexpr int kSize = 96;
constexpr float kCentre = kSize / 2.0f;

enum class Eyes { Dots, Wink, Closed, Wide };
enum class Mouth { Smile, Grin, Frown, Round, Flat, Tongue };
struct Face {
  Eyes eyes;
  Mouth mouth;
};
// The position here is the smiley's number in chat texts, so a new order changes what a text
// shows. An entry left out at the end would silently become Dots with Smile.
constexpr std::array<Face, ChatText::kSmileyCount> kFaces = {{
    {Eyes::Dots, Mouth::Smile},
    {Eyes::Closed, Mouth::Grin},
    {Eyes::Wink, Mouth::Smile},
    {Eyes::Dots, Mouth::Frown},
    {Eyes::Wide, Mouth::Round},
    {Eyes::Dots, Mouth::Flat},
    {Eyes::Wink, Mouth::Tongue},
    {Eyes::Closed, Mouth::Frown},
}};

float Disc(Vector2 p, Vector2 c, float r) {
  return (p - c).magnitude() - r;
}

// A band of width w along a circle's arc, on its lower half (up false) or upper half.
float Arc(Vector2 p, Vector2 c, float r, float w, bool up) {
  const Vector2 d = p - c;
  // On the half that is not drawn, the distance is measured to the nearer end of the arc, which
  // gives the band round ends.
  if (up ? d.y > 0 : d.y < 0) {
    const Vector2 end{d.x < 0 ? -r : r, 0};
    return (d - end).magnitude() - w / 2;
  }
  return std::abs(d.magnitude() - r) - w / 2;
}

float Bar(Vector2 p, Vector2 c, Vector2 half) {
  const Vector2 q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
  const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  // Taking off half.y rounds the corners and also grows the box: a half of {6, 2} reaches 8
  // sideways and 4 up and down from the centre.
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - half.y;
}

float EyeDistance(Vector2 p, Vector2 at, Eyes eyes, bool left) {
  switch (eyes) {
    case Eyes::Dots:
      return Disc(p, at, 6);
    case Eyes::Wide:
      return Disc(p, at, 8);
    case Eyes::Closed:
      return Arc(p, at + Vector2{0, 3}, 7, 4, true);
    case Eyes::Wink:
      return left ? Disc(p, at, 6) : Bar(p, at, {6, 2});
  }
  // A distance of 1 counts as outside, so Cover gives 0 and nothing is drawn.
  return 1;
}

float MouthDistance(Vector2 p, Mouth mouth) {
  const Vector2 c{kCentre, kCentre + 8};
  switch (mouth) {
    case Mouth::Smile:
      return Arc(p, c, 20, 5, false);
    case Mouth::Grin:
      // The larger of two distances keeps only the overlap of the shapes, here the filled lower
      // half of a disc.
      return std::max(Disc(p, c, 22), c.y - p.y);
    case Mouth::Frown:
      return Arc(p, c + Vector2{0, 18}, 16, 5, true);
    case Mouth::Round:
      return std::abs(Disc(p, c + Vector2{0, 6}, 9)) - 3;
    case Mouth::Flat:
      return Bar(p, c + Vector2{0, 8}, {16, 2.5f});
    case Mouth::Tongue:
      return Arc(p, c, 20, 5, false);
  }
  return 1;
}

float Cover(float distance) {
  // A ramp one pixel wide across the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0, which
  // smooths the outline.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

std::uint32_t Pack(Color c) {
  auto ch = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  // Red goes into the lowest byte and alpha into the highest, so opaque red is 0xFF0000FF.
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a) << 24;
}

PixelImage Picture(const Face& face) {
  const Color skin = Color::Hex(0xffcd3c), rim = Color::Hex(0xe59a14);
  const Color ink = Color::Hex(0x4a2c12), tongue = Color::Hex(0xe8566b);
  PixelImage img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Vector2 p{x + 0.5f, y + 0.5f};
      const float head = Disc(p, {kCentre, kCentre}, kCentre - 2);
      if (head > 0.5f) continue;
      // Adding 4 moves the edge inward, which leaves a rim about 4 pixels wide around the skin.
      Color c = Color::Lerp(rim, skin, Cover(head + 4));
      const float eyes = std::min(EyeDistance(p, {kCentre - 16, kCentre - 12}, face.eyes, true),
                                  EyeDistance(p, {kCentre + 16, kCentre - 12}, face.eyes, false));
      c = Color::Lerp(c, ink, Cover(std::min(eyes, MouthDistance(p, face.mouth))));
      // Comes after the ink so that the tongue covers the mouth line; its flat top is at y 74.
      if (face.mouth == Mouth::Tongue) {
        c = Color::Lerp(
            c, tongue,
            Cover(std::max(Disc(p, {kCentre + 6, kCentre + 30}, 8), kCentre + 26 - p.y)));
      }
      img.at(x, y) = Pack(c.WithAlpha(Cover(head)));
    }
  }
  return img;
}

}  // namespace

const std::vector<const platform::Sprite*>& Sprites() {
  static const std::vector<const platform::Sprite*> sprites = [] {
    // Static because the sprites returned below belong to the atlas, which must outlive this
    // function.
    static platform::SpriteAtlas atlas;
    for (std::size_t i = 0; i < kFaces.size(); ++i)
      atlas.Add("Smiley" + std::to_string(i), Picture(kFaces[i]));
    atlas.Build();
    std::vector<const platform::Sprite*> out;
    for (std::size_t i = 0; i < kFaces.size(); ++i)
      out.push_back(atlas.Get("Smiley" + std::to_string(i)));
    return out;
  }();
  return sprites;
}

}  // namespace Velmora::SmileyArt
