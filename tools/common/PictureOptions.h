#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// The arguments of the programs that draw pictures headless: --pictures DIR [--width W
// --height H].
namespace tools {

struct PictureOptions {
  std::string folder;
  int width = 1280;
  int height = 720;
};

// False for anything else, a missing folder, or a side under 320 pixels.
inline bool ParsePictureOptions(int argc, char** argv, PictureOptions& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures") {
      o.folder = argv[i + 1];
    } else if (arg == "--width" || arg == "--height") {
      const int value = std::atoi(argv[i + 1]);
      if (value < 320) return false;
      (arg == "--width" ? o.width : o.height) = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !o.folder.empty();
}

}  // namespace tools
