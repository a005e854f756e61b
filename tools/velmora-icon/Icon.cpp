#include "Icon.h"

#include <array>
#include <cmath>

#include "platform/gfx/Procedural.h"

using namespace platform;
namespace pic = platform::procedural;

namespace {

constexpr float kPi = 3.14159265f;

// One card: a cream plate, a coloured face, and a white gem turned on its corner.
PixelImage Card(float size, Color colour) {
  const int w = static_cast<int>(std::lround(size * 0.30f));
  const int h = static_cast<int>(std::lround(size * 0.44f));
  PixelImage card = pic::RoundedRect(w, h, size * 0.045f, Color::Hex(0xfaf7f0));
  const Vector2 middle{w / 2.0f, h / 2.0f};
  pic::Compose(card,
               pic::RoundedRect(static_cast<int>(std::lround(w * 0.80f)),
                                static_cast<int>(std::lround(h * 0.86f)), size * 0.032f, colour),
               middle);
  // Below 32 pixels the gem is a smudge; the colours carry the picture alone.
  if (size >= 32) {
    const int gem = static_cast<int>(std::lround(w * 0.34f));
    pic::Compose(card, pic::RoundedRect(gem, gem, gem * 0.18f, Color(1, 1, 1, 0.92f)), middle, 45);
  }
  return card;
}

}  // namespace

PixelImage DrawIcon(int size) {
  const float s = static_cast<float>(size);
  PixelImage icon(size, size);
  // Small icons use the whole square; large ones keep the margin desktops expect.
  const int margin = size >= 48 ? static_cast<int>(std::lround(s * 0.05f)) : 0;
  const int tile = size - 2 * margin;
  pic::Compose(
      icon,
      pic::RoundedGradient(tile, tile, tile * 0.2f, Color::Hex(0x2a8a5a), Color::Hex(0x0b2e1d)),
      {s / 2, s / 2});

  const std::array<Color, 4> colours = {Color::Hex(0xd93a3a), Color::Hex(0x2f7de1),
                                        Color::Hex(0x2fa84f), Color::Hex(0xf2b632)};
  const std::array<float, 4> angles = {-27, -9, 9, 27};
  // The cards fan out from a point low in the tile, as a hand held up.
  const Vector2 pivot{s * 0.5f, s * 0.86f};
  const float arm = s * 0.34f;
  for (int i = 0; i < 4; ++i) {
    const float rad = angles[i] * kPi / 180;
    const Vector2 centre{pivot.x + arm * std::sin(rad), pivot.y - arm * std::cos(rad)};
    const PixelImage card = Card(s, colours[i]);
    const PixelImage shadow =
        pic::RoundedRect(card.width, card.height, s * 0.045f, Color(0, 0, 0, 0.35f));
    pic::Compose(icon, shadow, {centre.x + s * 0.012f, centre.y + s * 0.018f}, angles[i]);
    pic::Compose(icon, card, centre, angles[i]);
  }
  return icon;
}
