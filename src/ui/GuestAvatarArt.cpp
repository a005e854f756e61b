#include "ui/GuestAvatarArt.h"

#include <array>

#include "platform/gfx/Procedural.h"

namespace GuestAvatarArt {

using platform::Color;
using platform::PixelImage;
namespace procedural = platform::procedural;

// A guest avatar: a figure (head and shoulders) on a coloured disc.
PixelImage Picture(int index) {
  static const std::array<unsigned, kLooks> kBack = {0x3f7fd8, 0xd8533f, 0x3fae6a, 0xe0a126,
                                                     0x8a5cd6, 0x2fb1b3, 0xd6487f, 0x6b7a8f};
  static const std::array<unsigned, 4> kSkin = {0xf3d2b3, 0xd9a77c, 0xa8734f, 0x70482f};
  constexpr int size = kSize;
  const Color back = Color::Hex(kBack[static_cast<std::size_t>(index) % kBack.size()]);
  const Color skin = Color::Hex(kSkin[static_cast<std::size_t>(index) % kSkin.size()]);
  const Color shirt = Color::Lerp(back, Color::black(), 0.45f);
  PixelImage img = procedural::Circle(size, back, 4, Color::white());
  procedural::Over(img, procedural::RoundedRect(92, 70, 34, shirt), 18, 86, true);
  procedural::Over(img, procedural::Circle(54, skin), 37, 26, true);
  // Hair: a darker cap over the top of the head, its shape by index.
  const Color hair = Color::Hex(index % 2 ? 0x3a2416 : 0x1d1d24);
  procedural::Over(img, procedural::RoundedRect(58, 22 + (index % 3) * 4, 11, hair), 35, 22, true);
  return img;
}

}  // namespace GuestAvatarArt
