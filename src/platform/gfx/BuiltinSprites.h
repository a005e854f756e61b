#pragma once

#include "platform/gfx/SpriteAtlas.h"

namespace platform {

// The engine's own pictures, drawn in code and packed into one atlas on first use (the app
// builds it at start): "Rounded" (nine-sliced rounded plate), "RoundedOutline" (its frame only),
// "Circle", "Ring", "Star", "Gradient" (white to transparent, top to bottom). All white, to be
// tinted by the image's colour.
SpriteAtlas& BuiltinSprites();

}  // namespace platform
