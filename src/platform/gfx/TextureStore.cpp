/*
 * Owns one RGBA32 surface per texture id; both forms of Add end in the one that takes a surface.
 * Ids and versions count up from 1 and are not handed out again after Remove, so 0 can mean "no
 * texture" and an old id finds nothing. The renderer compares versions to decide whether its
 * upload is still current.
 */
#include "platform/gfx/TextureStore.h"

#include <SDL.h>

#include <cstring>

namespace platform {

TextureStore::TextureStore() = default;

TextureStore::~TextureStore() {
  for (auto& [id, e] : _entries) SDL_FreeSurface(e.surface);
}

TextureStore& TextureStore::Shared() {
  static TextureStore store;
  return store;
}

TextureId TextureStore::Add(PixelImage image) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return 0;
  for (int y = 0; y < image.height; ++y) {
    // Copied row by row because SDL may pad the rows of a surface, while the image has none
    // between its rows.
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                static_cast<std::size_t>(image.width) * 4);
  }
  return Add(s);
}

TextureId TextureStore::Add(SDL_Surface* surface) {
  if (!surface) return 0;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The original is freed whether or not the conversion worked, so the caller must not use its
    // pointer after this call.
    SDL_FreeSurface(surface);
    if (!converted) return 0;
    surface = converted;
  }
  TextureId id = _next++;
  _entries[id] = {surface, _versions++};
  return id;
}

void TextureStore::Remove(TextureId id) {
  auto it = _entries.find(id);
  if (it == _entries.end()) return;
  // Pointers handed out by surface() for this id are dead from here on.
  SDL_FreeSurface(it->second.surface);
  _entries.erase(it);
}

SDL_Surface* TextureStore::surface(TextureId id) const {
  auto it = _entries.find(id);
  return it == _entries.end() ? nullptr : it->second.surface;
}

std::uint32_t TextureStore::version(TextureId id) const {
  auto it = _entries.find(id);
  return it == _entries.end() ? 0 : it->second.version;
}

int TextureStore::width(TextureId id) const {
  SDL_Surface* s = surface(id);
  return s ? s->w : 0;
}

int TextureStore::height(TextureId id) const {
  SDL_Surface* s = surface(id);
  return s ? s->h : 0;
}

}  // namespace platform
