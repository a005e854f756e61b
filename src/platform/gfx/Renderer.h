#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/DrawList.h"
#include "platform/gfx/TextureStore.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

// Draws draw lists through an SDL renderer: the accelerated one of a window, or SDL's software
// renderer over a surface in memory for headless runs (no display needed), which can still be
// written to a PNG. Both paths run the same geometry, so a screenshot shows what a window shows.
class Renderer {
 public:
  static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, bool vsync);
  static std::unique_ptr<Renderer> Headless(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int width() const;
  int height() const;
  // Headless only: a new frame size (the window path follows its window).
  void Resize(int width, int height);

  void Clear(Color color);
  void Draw(const DrawList& list, const TextureStore& store = TextureStore::Shared());
  void Present();
  // Writes what was drawn since Clear; false (logged) on failure.
  bool SavePng(const std::string& path);
  bool isHeadless() const { return _surface != nullptr; }
  // Headless only: the colour of one pixel of the frame (clear for a point outside it).
  Color ReadPixel(int x, int y) const;
  std::size_t drawCalls() const { return _drawCalls; }

 private:
  Renderer() = default;
  SDL_Texture* TextureFor(TextureId id, const TextureStore& store);

  SDL_Renderer* _renderer = nullptr;
  SDL_Surface* _surface = nullptr;  // headless target
  SDL_Window* _window = nullptr;
  struct Uploaded {
    SDL_Texture* texture;
    std::uint32_t version;
  };
  std::unordered_map<TextureId, Uploaded> _textures;
  std::size_t _drawCalls = 0;
};

}  // namespace platform
