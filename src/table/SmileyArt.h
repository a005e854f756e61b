#pragma once

#include <vector>

#include "platform/gfx/Sprite.h"

namespace Velmora::SmileyArt {

// The chat's smileys, drawn in code on first use; a chat text's <sprite=N> is the Nth of them.
const std::vector<const platform::Sprite*>& Sprites();

}  // namespace Velmora::SmileyArt
