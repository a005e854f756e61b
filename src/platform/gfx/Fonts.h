#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/TextureStore.h"
#include "platform/math/Vector.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class FontStyle { Regular, Bold };

// The game's fonts (DejaVu Sans, regular and bold) at any pixel size, through SDL2_ttf. Text
// runs are rendered white into textures of the shared store and tinted when drawn; a bounded
// cache keeps the recent ones. Without the font files it still measures (an estimate) and
// draws nothing, with one logged error, so a headless run never fails on fonts.
class Fonts {
 public:
  static Fonts& Shared();
  ~Fonts();

  bool available() const { return _available; }
  // Width and height in pixels of one line of UTF-8 text.
  Vector2 Measure(std::string_view text, int pixelSize, FontStyle style = FontStyle::Regular);
  int LineHeight(int pixelSize, FontStyle style = FontStyle::Regular);
  // A white texture of the text (0 for empty text or without fonts).
  TextureId Render(std::string_view text, int pixelSize, FontStyle style = FontStyle::Regular);
  std::size_t cachedRuns() const { return _runs.size(); }

  // Where the .ttf files are looked for: $VELMORA_FONT_DIR, else the first DejaVu folder of the
  // system's data folders ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share) that
  // holds DejaVuSans.ttf, as Debian, Fedora and Arch lay them out.
  static std::string FontDirectory();

 private:
  Fonts();
  TTF_Font* FontAt(int pixelSize, FontStyle style);
  struct Run {
    TextureId texture;
    std::list<std::string>::iterator age;
  };

  bool _available = false;
  std::map<std::pair<int, int>, TTF_Font*> _fonts;
  std::unordered_map<std::string, Run> _runs;
  std::list<std::string> _ages;  // most recent first
};

}  // namespace platform
