#pragma once

#include "platform/gfx/TextureStore.h"

// The pictures of the guest avatars, drawn in code: a figure (head and shoulders) on a coloured
// disc with a white rim. Every place that shows a guest avatar (the picker, the seats, the lists)
// draws it from here, so an avatar looks the same everywhere.
namespace GuestAvatarArt {

inline constexpr int kLooks = 8;  // indices beyond repeat the looks
inline constexpr int kSize = 128;

platform::PixelImage Picture(int index);

}  // namespace GuestAvatarArt
