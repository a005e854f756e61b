#include "account/GuestAvatars.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/GameSkins.h"
#include "platform/gfx/SpriteAtlas.h"

namespace GuestAvatars {
namespace {

constexpr int kSize = 128;

struct Palette {
  unsigned background, figure, hair;
};
// Eight looks; skins with more avatars repeat them.
constexpr Palette kPalettes[] = {{0x2f7de1, 0xf2d3b3, 0x3b2a20}, {0xd93a3a, 0xe8bf9a, 0x1d1d1d},
                                 {0x2fa84f, 0xc98e66, 0x5a3a22}, {0xf2b632, 0xf5dcc4, 0xb5651d},
                                 {0x8e44ad, 0x8d5a3b, 0x101010}, {0x16a3a3, 0xe0b48e, 0xd9c27a},
                                 {0xe67e22, 0xf0cfae, 0x6b4226}, {0x34495e, 0xb07a55, 0x2c1b10}};

std::uint32_t Pack(platform::Color c) {
  auto ch = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a) << 24;
}

float Cover(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// A badge: the background disc, shoulders and a head, and a hair cap whose cut varies.
platform::PixelImage Draw(int index) {
  using platform::Color;
  const Palette& p = kPalettes[index % 8];
  const Color back = Color::Hex(p.background), figure = Color::Hex(p.figure),
              hair = Color::Hex(p.hair);
  const float r = kSize / 2.0f;
  const float capLow = 0.02f + 0.04f * static_cast<float>(index % 3);
  platform::PixelImage img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float px = x + 0.5f - r, py = y + 0.5f - r;  // y down
      float disc = std::hypot(px, py) - (r - 1);
      float alpha = Cover(disc);
      if (alpha <= 0) continue;
      Color c = back;
      float shoulders = std::hypot(px / 1.35f, (py - 0.75f * r) / 0.75f) - 0.42f * r;
      c = Color::Lerp(c, figure, Cover(shoulders) * 0.9f);
      float head = std::hypot(px, py + 0.12f * r) - 0.30f * r;
      c = Color::Lerp(c, figure, Cover(head));
      // The top of a slightly larger head, cut by a line that sits lower for some avatars.
      float cap = std::max(head - 0.03f * r, py + (0.12f + capLow) * r);
      c = Color::Lerp(c, hair, Cover(cap));
      img.at(x, y) = Pack(c.WithAlpha(alpha));
    }
  }
  return img;
}

struct Art {
  std::unique_ptr<platform::SpriteAtlas> atlas;
  std::vector<std::string> names;
};

// Drawn again when the skin's avatar names change (another skin was selected).
Art& Current() {
  static Art art;
  const GameData* data = GameSkinData::TryCurrentGameData();
  std::vector<std::string> names = data ? data->guestAvatars() : std::vector<std::string>{};
  if (!art.atlas || names != art.names) {
    art.atlas = std::make_unique<platform::SpriteAtlas>();
    for (std::size_t i = 0; i < names.size(); ++i)
      art.atlas->Add(names[i], Draw(static_cast<int>(i)));
    art.atlas->Build();
    art.names = std::move(names);
  }
  return art;
}

}  // namespace

const platform::Sprite* Sprite(int index) {
  Art& art = Current();
  if (index < 0 || index >= static_cast<int>(art.names.size())) return nullptr;
  return art.atlas->Get(art.names[static_cast<std::size_t>(index)]);
}

int Count() {
  return static_cast<int>(Current().names.size());
}

}  // namespace GuestAvatars
