#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/DrawList.h"

struct SDL_Surface;

namespace platform {

// RGBA pixels in memory (row-major, top row first), the form every texture starts in.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAABBGGRR: bytes R, G, B, A in memory order
  PixelImage() = default;
  PixelImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// CPU-side textures by id. Renderers upload them on first use and again after a change
// (tracked by version), so textures can be made before any renderer exists, and headless.
class TextureStore {
 public:
  TextureStore();
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  TextureId Add(PixelImage image);
  // Takes ownership of an RGBA32 surface (converted when it is another format).
  TextureId Add(SDL_Surface* surface);
  void Remove(TextureId id);
  SDL_Surface* surface(TextureId id) const;
  std::uint32_t version(TextureId id) const;
  int width(TextureId id) const;
  int height(TextureId id) const;
  std::size_t size() const { return _entries.size(); }

  // The store textures are made in by default (fonts, atlas); one per program or test.
  static TextureStore& Shared();

 private:
  struct Entry {
    SDL_Surface* surface;
    std::uint32_t version;
  };
  std::unordered_map<TextureId, Entry> _entries;
  TextureId _next = 1;
  std::uint32_t _versions = 1;
};

}  // namespace platform
