/*
 * Turns text into sizes and textures through two caches: one of opened fonts by size and style,
 * one of rendered runs by size, style and text. Measure, LineHeight and Render all get their font
 * from FontAt, once the constructor has started SDL_ttf and probed for a usable file. If that
 * probe fails, measuring falls back to estimates and Render returns 0.
 */
#include "platform/gfx/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"

namespace platform {

namespace {
constexpr std::size_t kMaxRuns = 1024;
constexpr int kMinSize = 4, kMaxSize = 512;
const char* kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
}  // namespace

Fonts& Fonts::Shared() {
  static Fonts fonts;
  return fonts;
}

std::string Fonts::FontDirectory() {
  if (const char* dir = std::getenv("VELMORA_FONT_DIR"); dir && *dir) return dir;
  const char* env = std::getenv("XDG_DATA_DIRS");
  const std::string dataDirs = env && *env ? env : "/usr/local/share:/usr/share";
  // Splits at colons: "/a:/b" yields "/a", then "/b", and start becomes 6, past the length of 5,
  // which ends the loop.
  for (std::size_t start = 0; start <= dataDirs.size();) {
    const std::size_t colon = std::min(dataDirs.find(':', start), dataDirs.size());
    const std::string base = dataDirs.substr(start, colon - start);
    start = colon + 1;
    if (base.empty()) continue;
    for (const char* sub : {"/fonts/truetype/dejavu", "/fonts/dejavu-sans-fonts", "/fonts/TTF"}) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(base + sub + "/" + kFiles[0], ec)) return base + sub;
    }
  }
  // Returned without a check, so a failed search still gives the logged error a folder to name.
  return "/usr/share/fonts/truetype/dejavu";
}

Fonts::Fonts() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error(std::string("fonts: SDL_ttf failed to start: ") + TTF_GetError());
    return;
  }
  // The probe's font stays in the cache.
  _available = FontAt(16, FontStyle::Regular) != nullptr;
  if (!_available) Log::Error("fonts: DejaVu Sans not found in " + FontDirectory());
}

Fonts::~Fonts() {
  for (auto& [key, font] : _fonts) {
    if (font) TTF_CloseFont(font);
  }
}

TTF_Font* Fonts::FontAt(int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  auto key = std::make_pair(pixelSize, static_cast<int>(style));
  auto it = _fonts.find(key);
  // A stored null counts as found too, so a failed open is not repeated for that size and style.
  if (it != _fonts.end()) return it->second;
  std::string path = FontDirectory() + "/" + kFiles[static_cast<int>(style)];
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font && style != FontStyle::Regular) font = FontAt(pixelSize, FontStyle::Regular);
  _fonts[key] = font;
  return font;
}

Vector2 Fonts::Measure(std::string_view text, int pixelSize, FontStyle style) {
  TTF_Font* font = _available ? FontAt(pixelSize, style) : nullptr;
  // The estimate counts bytes, not characters: ten ASCII letters at 20 pixels give 110 by 24, and
  // accented text comes out wider.
  if (!font) return {0.55f * pixelSize * static_cast<float>(text.size()), 1.2f * pixelSize};
  int w = 0, h = 0;
  std::string s(text);
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return {0, static_cast<float>(h)};
  return {static_cast<float>(w), static_cast<float>(TTF_FontHeight(font))};
}

int Fonts::LineHeight(int pixelSize, FontStyle style) {
  TTF_Font* font = _available ? FontAt(pixelSize, style) : nullptr;
  return font ? TTF_FontLineSkip(font) : static_cast<int>(1.2f * pixelSize);
}

TextureId Fonts::Render(std::string_view text, int pixelSize, FontStyle style) {
  if (text.empty() || !_available) return 0;
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  // The style letter and colon end the number, so text that begins with digits cannot be mistaken
  // for part of the size.
  std::string key = std::to_string(pixelSize) + (style == FontStyle::Bold ? "b:" : "r:");
  key.append(text);
  if (auto it = _runs.find(key); it != _runs.end()) {
    // Splicing moves the list node without invalidating its iterator, so the age stored in the run
    // still points at it.
    _ages.splice(_ages.begin(), _ages, it->second.age);
    return it->second.texture;
  }
  TTF_Font* font = FontAt(pixelSize, style);
  if (!font) return 0;
  std::string s(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
  TextureId id = TextureStore::Shared().Add(surface);
  // Failures are not cached; the next call tries again.
  if (!id) return 0;
  _ages.push_front(key);
  _runs[key] = {id, _ages.begin()};
  // The new run sits at the front, so eviction takes the least recently requested one. Its texture
  // leaves the store, so an id kept across many Render calls can go stale.
  while (_runs.size() > kMaxRuns) {
    auto oldest = _runs.find(_ages.back());
    TextureStore::Shared().Remove(oldest->second.texture);
    _runs.erase(oldest);
    _ages.pop_back();
  }
  return id;
}

}  // namespace platform
