#include "platform/gfx/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

Result<void> SavePng(const PixelImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return Result<void>::Fail("an empty image");
  // The pixels' bytes are R, G, B, A in memory order: SDL's RGBA32.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Result<void>::Fail(SDL_GetError());
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) return Result<void>::Fail("cannot write " + path + ": " + SDL_GetError());
  return Ok();
}

}  // namespace platform
