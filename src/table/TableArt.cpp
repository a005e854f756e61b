/*
 * Draws the card-back pattern, gathers the guest avatars and packs them all into one atlas on the
 * first call to Shared. The constructor adds the pictures by name and must finish with Build.
 * Avatar looks them up through the same AvatarName, so the two cannot drift apart.
 */
#include "table/TableArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/gfx/Procedural.h"
#include "ui/GuestAvatarArt.h"

namespace Velmora {

using platform::Color;
using platform::PixelImage;
namespace procedural = platform::procedural;

namespace {

PixelImage BackPattern() {
  constexpr int w = 150, h = 220;
  PixelImage img = procedural::RoundedRect(w, h, 14, Color::clear(), 5, Color(1, 1, 1, 0.75f));
  PixelImage diamond = procedural::RoundedRect(44, 44, 8, Color(1, 1, 1, 0.22f));
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) procedural::Over(img, diamond, 9 + col * 46, 12 + row * 41);
  }
  // Centred on the card: (150 - 86) / 2 = 32 and (220 - 86) / 2 = 67.
  procedural::Over(img, procedural::Circle(86, Color::Hex(0xffd34d), 6, Color::white()), 32, 67);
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
  for (int i = 0; i < kAvatarCount; ++i) _atlas.Add(AvatarName(i), GuestAvatarArt::Picture(i));
  _atlas.Add("CardBackPattern", BackPattern());
  _atlas.Build();
}

const platform::Sprite* TableArt::Avatar(int index) const {
  // An index out of range, such as -1, falls back to the first avatar.
  if (index < 0 || index >= kAvatarCount) index = 0;
  return _atlas.Get(AvatarName(index));
}

}  // namespace Velmora
