#include "table/TableArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/gfx/Procedural.h"

namespace Velmora {

using platform::Color;
using platform::PixelImage;
namespace procedural = platform::procedural;

namespace {

Color Unpack(std::uint32_t p) {
  return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
          ((p >> 24) & 0xff) / 255.0f};
}

std::uint32_t Pack(Color c) {
  auto ch = [](float v) {
    return static_cast<std::uint32_t>(std::lround(platform::Clamp01(v) * 255));
  };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a) << 24;
}

// Draws src over dst with its top-left corner at (x, y), clipped to dst, optionally only where
// dst is already painted (so a figure stays inside its round frame).
void Over(PixelImage& dst, const PixelImage& src, int x, int y, bool insideOnly = false) {
  for (int sy = 0; sy < src.height; ++sy) {
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      Color s = Unpack(src.pixels[static_cast<std::size_t>(sy) * src.width + sx]);
      Color d = Unpack(dst.at(dx, dy));
      if (insideOnly) s.a *= d.a;
      const float a = s.a + d.a * (1 - s.a);
      if (a <= 0) continue;
      auto mix = [&](float sc, float dc) { return (sc * s.a + dc * d.a * (1 - s.a)) / a; };
      dst.at(dx, dy) = Pack({mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), a});
    }
  }
}

// A guest avatar: a figure (head and shoulders) on a coloured disc.
PixelImage AvatarPicture(int index) {
  static const std::array<unsigned, TableArt::kAvatarCount> kBack = {
      0x3f7fd8, 0xd8533f, 0x3fae6a, 0xe0a126, 0x8a5cd6, 0x2fb1b3, 0xd6487f, 0x6b7a8f};
  static const std::array<unsigned, 4> kSkin = {0xf3d2b3, 0xd9a77c, 0xa8734f, 0x70482f};
  constexpr int size = 128;
  const Color back = Color::Hex(kBack[static_cast<std::size_t>(index) % kBack.size()]);
  const Color skin = Color::Hex(kSkin[static_cast<std::size_t>(index) % kSkin.size()]);
  const Color shirt = Color::Lerp(back, Color::black(), 0.45f);
  PixelImage img = procedural::Circle(size, back, 4, Color::white());
  Over(img, procedural::RoundedRect(92, 70, 34, shirt), 18, 86, true);
  Over(img, procedural::Circle(54, skin), 37, 26, true);
  // Hair: a darker cap over the top of the head, its shape by index.
  const Color hair = Color::Hex(index % 2 ? 0x3a2416 : 0x1d1d24);
  Over(img, procedural::RoundedRect(58, 22 + (index % 3) * 4, 11, hair), 35, 22, true);
  return img;
}

PixelImage BackPattern() {
  constexpr int w = 150, h = 220;
  PixelImage img = procedural::RoundedRect(w, h, 14, Color::clear(), 5, Color(1, 1, 1, 0.75f));
  PixelImage diamond = procedural::RoundedRect(44, 44, 8, Color(1, 1, 1, 0.22f));
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) Over(img, diamond, 9 + col * 46, 12 + row * 41);
  }
  Over(img, procedural::Circle(86, Color::Hex(0xffd34d), 6, Color::white()), 32, 67);
  return img;
}

}  // namespace

TableArt& TableArt::Shared() {
  static TableArt art;
  return art;
}

std::string TableArt::AvatarName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Avatars/guest_%02d", index);
  return name;
}

TableArt::TableArt() {
  for (int i = 0; i < kAvatarCount; ++i) _atlas.Add(AvatarName(i), AvatarPicture(i));
  _atlas.Add("CardBackPattern", BackPattern());
  _atlas.Build();
}

const platform::Sprite* TableArt::Avatar(int index) const {
  if (index < 0 || index >= kAvatarCount) index = 0;
  return _atlas.Get(AvatarName(index));
}

}  // namespace Velmora
