#include "platform/gfx/ImageBytes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

namespace {

using Size = std::pair<long long, long long>;

unsigned Byte(std::string_view b, std::size_t i) {
  return static_cast<unsigned char>(b[i]);
}

unsigned long BigEndian(std::string_view b, std::size_t at, int count) {
  unsigned long v = 0;
  for (int i = 0; i < count; ++i) v = v << 8 | Byte(b, at + static_cast<std::size_t>(i));
  return v;
}

std::optional<Size> PngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(0, 8) != "\x89PNG\r\n\x1a\n" || b.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  return Size{BigEndian(b, 16, 4), BigEndian(b, 20, 4)};
}

// The frame header of a JPEG: walks the markers up to the first start of frame.
std::optional<Size> JpegSize(std::string_view b) {
  if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 9 <= b.size()) {
    if (Byte(b, at) != 0xFF) return std::nullopt;
    const unsigned marker = Byte(b, at + 1);
    const std::size_t length = BigEndian(b, at + 2, 2);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return Size{BigEndian(b, at + 7, 2), BigEndian(b, at + 5, 2)};
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

Result<Sprite> SpriteFromImageBytes(std::string_view bytes, std::string name, TextureStore& store,
                                    int maxPixels) {
  // The size is read from the header before anything is decoded, so a small file that
  // declares a huge picture never gets its memory.
  std::optional<Size> declared = PngSize(bytes);
  if (!declared) declared = JpegSize(bytes);
  if (!declared) return Result<Sprite>::Fail("not a PNG or JPEG image");
  const auto [w, h] = *declared;
  // Each side first, so the product cannot overflow.
  if (w <= 0 || h <= 0 || w > maxPixels || h > maxPixels || w * h > maxPixels) {
    return Result<Sprite>::Fail("the image is too large");
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) return Result<Sprite>::Fail(std::string("not an image: ") + IMG_GetError());
  if (static_cast<long long>(surface->w) * surface->h > maxPixels) {
    SDL_FreeSurface(surface);
    return Result<Sprite>::Fail("the image is too large");
  }
  Sprite sprite;
  sprite.name = std::move(name);
  sprite.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  sprite.texture = store.Add(surface);
  if (!sprite.texture) return Result<Sprite>::Fail("the image could not be converted");
  return sprite;
}

}  // namespace platform
