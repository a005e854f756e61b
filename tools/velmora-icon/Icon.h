#pragma once

#include "platform/gfx/TextureStore.h"

// The game's application icon, drawn at `size` pixels square: a fan of four cards in the card
// colours on a felt tile.
platform::PixelImage DrawIcon(int size);
