/*
 * Each frame runs Clear, then Draw for one or more lists, then Present, and the pixels end up in a
 * window or in a surface in memory. Draw walks the batches of a list and asks TextureFor for each
 * texture, which uploads pixels from the TextureStore on first use and keeps the result in
 * _textures with the version it was made from. Those textures belong to the current SDL renderer,
 * so replacing the renderer means dropping them first. Without a renderer, drawing does nothing
 * and the size reads as 0.
 */
#include "platform/gfx/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/Log.h"

namespace platform {

// Draw hands the vertex array to SDL through a cast, without copying, so with another size SDL
// would read every vertex after the first from the wrong place.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->_window = window;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  r->_renderer = SDL_CreateRenderer(window, -1, flags);
  // When no accelerated renderer can be made, the software one takes over, and vsync is no longer
  // asked for.
  if (!r->_renderer) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->_renderer) {
    Log::Error(std::string("renderer: ") + SDL_GetError());
    return nullptr;
  }
  // Batches without a texture take their blend mode from the renderer; textured ones take it from
  // the texture, set in TextureFor.
  SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
  return r;
}

std::unique_ptr<Renderer> Renderer::Headless(int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->Resize(width, height);
  if (!r->_renderer) return nullptr;
  return r;
}

Renderer::~Renderer() {
  // Textures go before the renderer that made them, and the surface goes last because the software
  // renderer draws into it. The window is not destroyed here.
  for (auto& [id, t] : _textures) SDL_DestroyTexture(t.texture);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

void Renderer::Resize(int width, int height) {
  if (_window) return;
  width = std::max(width, 1), height = std::max(height, 1);
  // An unchanged size keeps the frame and the uploaded textures. Any other size starts from a new
  // surface, and the next Draw uploads again.
  if (_surface && _surface->w == width && _surface->h == height) return;
  for (auto& [id, t] : _textures) SDL_DestroyTexture(t.texture);
  _textures.clear();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  _renderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
  if (!_renderer) {
    Log::Error(std::string("headless renderer: ") + SDL_GetError());
    return;
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

int Renderer::width() const {
  int w = 0, h = 0;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  return w;
}

int Renderer::height() const {
  int w = 0, h = 0;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  return h;
}

void Renderer::Clear(Color c) {
  if (!_renderer) return;
  // Clamps before rounding, so the cast to a byte cannot wrap: 0.5 gives 127.5 and becomes 128,
  // while 1.2 becomes 255.
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  SDL_SetRenderDrawColor(_renderer, ch(c.r), ch(c.g), ch(c.b), ch(c.a));
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderClear(_renderer);
  _drawCalls = 0;
}

SDL_Texture* Renderer::TextureFor(TextureId id, const TextureStore& store) {
  SDL_Surface* surface = store.surface(id);
  if (!surface) return nullptr;  // evicted or removed: draw nothing rather than something stale
  const std::uint32_t version = store.version(id);
  auto it = _textures.find(id);
  if (it != _textures.end() && it->second.version == version) return it->second.texture;
  if (it != _textures.end()) SDL_DestroyTexture(it->second.texture);
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, surface);
  if (!t) {
    // The entry may still point at the texture destroyed above; left in place, it would be
    // destroyed a second time later.
    _textures.erase(id);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  _textures[id] = {t, version};
  return t;
}

void Renderer::Draw(const DrawList& list, const TextureStore& store) {
  if (!_renderer || list.vertices().empty()) return;
  const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
  const int vertexCount = static_cast<int>(list.vertices().size());
  for (const DrawBatch& batch : list.batches()) {
    if (batch.indexCount == 0) continue;
    SDL_Texture* texture = nullptr;
    // Id 0 means plain coloured geometry. For another id without a texture the batch is skipped,
    // as a null texture would draw it as untextured shapes.
    if (batch.texture != 0 && !(texture = TextureFor(batch.texture, store))) continue;
    if (batch.clip) {
      if (batch.clip->w <= 0 || batch.clip->h <= 0) continue;
      SDL_Rect clip{batch.clip->x, batch.clip->y, batch.clip->w, batch.clip->h};
      SDL_RenderSetClipRect(_renderer, &clip);
    } else {
      SDL_RenderSetClipRect(_renderer, nullptr);
    }
    // All batches share the whole vertex array and pick their own run of indices, so an index
    // counts from the start of the list, not of the batch.
    SDL_RenderGeometry(_renderer, texture, vertices, vertexCount,
                       list.indices().data() + batch.firstIndex,
                       static_cast<int>(batch.indexCount));
    ++_drawCalls;
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
}

Color Renderer::ReadPixel(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return Color::clear();
  // Rows are pitch bytes apart, which may be more than width * 4. With a pitch of 400, pixel (3,
  // 2) starts at byte 2 * 400 + 3 * 4 = 812.
  Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) +
                                                  y * _surface->pitch + x * 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void Renderer::Present() {
  if (_renderer && _window) SDL_RenderPresent(_renderer);
}

bool Renderer::SavePng(const std::string& path) {
  if (!_renderer) return false;
  SDL_Surface* shot = nullptr;
  if (_surface) {
    shot = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_RGBA32, 0);
  } else {
    // A window's frame is read back from the renderer, so call this before Present, after which
    // SDL no longer guarantees what the back buffer holds.
    const int w = width(), h = height();
    shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot && SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                     shot->pitch) != 0) {
      SDL_FreeSurface(shot);
      shot = nullptr;
    }
  }
  bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) Log::Error("screenshot: cannot write " + path + ": " + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

}  // namespace platform
