// velmora-icon: writes the application icon as PNG at the desktop's usual sizes, in the
// layout of an icon theme: OUTDIR/<N>x<N>/apps/velmora.png.

#include <cstdio>
#include <filesystem>
#include <string>

#include "Icon.h"
#include "platform/gfx/PngFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto written = platform::SavePng(DrawIcon(size), (dir / "velmora.png").string());
    if (!written) {
      std::fprintf(stderr, "velmora-icon: %s\n", written.error().message.c_str());
      return 1;
    }
  }
  return 0;
}
