#pragma once

#include <vector>

#include "platform/gfx/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Velmora {

// The face of the lucky wheel: one wedge per sector in alternating colours, a rim and the
// lines between the wedges. Sector i sits clockwise from the top at (i + 1) sector widths, so a
// turn of the wheel by the sector's angle brings it under the pointer.
class WheelFace : public platform::Graphic {
 public:
  int sectors = 8;
  std::vector<platform::Color> colours;
  platform::Color rim = platform::Color::white();

  // The angle (degrees, counter-clockwise from the x axis) of sector i's middle at rest.
  static float SectorMiddle(int index, int count);
  void Paint(platform::PaintContext& ctx) override;
};

// The paid spin's icons: a coin, and a play sign for a video.
const platform::Sprite* CoinIcon();
const platform::Sprite* VideoIcon();

// A triangle pointing down: the wheel's pointer.
class WheelPointer : public platform::Graphic {
 public:
  void Paint(platform::PaintContext& ctx) override;
};

}  // namespace Velmora
