#pragma once

#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "common/Arguments.h"

// The arguments of the programs that draw pictures headless: --pictures DIR [--width W
// --height H], and what a program adds of its own.
namespace tools {

struct PictureOptions {
  std::string folder;
  int width = 1280;
  int height = 720;
};

// A program's own option: false for a name it does not take or a value it refuses.
using MoreOptions = std::function<bool(std::string_view name, std::string_view value)>;

// False for anything else, a missing folder, or a side under 320 pixels.
inline bool ParsePictureOptions(int argc, char** argv, PictureOptions& o,
                                const MoreOptions& more = {}) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures") {
      o.folder = argv[i + 1];
    } else if (arg == "--width" || arg == "--height") {
      const auto value = ParseNumber<int>(argv[i + 1]);
      if (!value || *value < 320) return false;
      (arg == "--width" ? o.width : o.height) = *value;
    } else if (!more || !more(arg, argv[i + 1])) {
      return false;
    }
  }
  return argc % 2 == 1 && !o.folder.empty();
}

// Says how to call `program` and answers the exit code of a bad call.
inline int PictureUsage(const std::string& program, const std::string& own = {}) {
  std::cerr << "usage: " << program << " --pictures DIR [--width W --height H]"
            << (own.empty() ? "" : " " + own) << "\n";
  return 2;
}

}  // namespace tools
