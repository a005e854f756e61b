#pragma once

#include <string_view>

#include "platform/Result.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/TextureStore.h"

namespace platform {

// A picture from the bytes of a PNG or JPEG file, as a sprite of a new texture in `store`.
// Bytes that are no such image, or declare more than maxPixels, give an error.
Result<Sprite> SpriteFromImageBytes(std::string_view bytes, std::string name,
                                    TextureStore& store = TextureStore::Shared(),
                                    int maxPixels = 1024 * 1024);

}  // namespace platform
