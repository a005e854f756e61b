#pragma once

#include <string>

#include "platform/Result.h"
#include "platform/gfx/TextureStore.h"

namespace platform {

// Writes an image as a PNG with its alpha channel.
Result<void> SavePng(const PixelImage& image, const std::string& path);

}  // namespace platform
