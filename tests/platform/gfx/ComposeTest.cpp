/*
 * Checks pictures in memory and on disk. procedural::Compose draws one image onto another with a
 * turn and blending, and single pixels are read back through At; SavePng writes an image that SDL
 * then loads again, so the file is judged by an independent reader.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gfx/PngFile.h"
#include "platform/gfx/Procedural.h"

using namespace platform;

namespace {

struct Rgba {
  int r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest: 0x8000ff00 gives r 0, g 255, b 0, a 128.
Rgba At(const PixelImage& img, int x, int y) {
  const std::uint32_t p = img.pixels[static_cast<std::size_t>(y) * img.width + x];
  return {static_cast<int>(p & 0xff), static_cast<int>(p >> 8 & 0xff),
          static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 24)};
}

// A corner radius of 0 leaves a plain, fully covered rectangle.
PixelImage Filled(int w, int h, Color c) {
  return procedural::RoundedRect(w, h, 0, c);
}

}  // namespace

TEST(Compose, PlacesTurnsAndBlendsAPicture) {
  // A 4x12 bar turned a quarter lies across the canvas, centred where it was put.
  PixelImage canvas(20, 20);
  // After the quarter turn the bar spans about x 4 to 16 and y 8 to 12, so (5,10) is inside and
  // (10,5) is not.
  procedural::Compose(canvas, Filled(4, 12, Color(1, 0, 0)), {10, 10}, 90);
  EXPECT_EQ(At(canvas, 5, 10).a, 255) << "the turned bar reaches sideways";
  EXPECT_EQ(At(canvas, 10, 5).a, 0) << "and no longer upwards";
  EXPECT_EQ(At(canvas, 10, 10).r, 255);

  // Half-transparent blue over opaque red: half of each, still opaque.
  procedural::Compose(canvas, Filled(4, 4, Color(0, 0, 1, 0.5f)), {10, 10});
  const Rgba mixed = At(canvas, 10, 10);
  EXPECT_EQ(mixed.a, 255);
  // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.b, 128, 2);
}

TEST(Compose, TurnedEdgesKeepTheirColour) {
  // Bilinear samples across the edge mix with transparent pixels; on straight colour that
  // would darken the rim, on premultiplied colour only the coverage falls.
  PixelImage canvas(40, 40);
  procedural::Compose(canvas, Filled(20, 20, Color(1, 1, 0)), {20, 20}, 30);
  int rim = 0;
  for (int x = 0; x < canvas.width; ++x) {
    for (int y = 0; y < canvas.height; ++y) {
      const Rgba p = At(canvas, x, y);
      // Only partly covered pixels matter here; empty ones have no colour and full ones lie inside
      // the square.
      if (p.a == 0 || p.a == 255) continue;
      ++rim;
      EXPECT_GE(p.r, 250) << x << "," << y;
      EXPECT_GE(p.g, 250) << x << "," << y;
    }
  }
  EXPECT_GT(rim, 20) << "a turned square has a soft rim";
}

TEST(PngFile, WritesTheImageWithItsAlpha) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_png_" + std::to_string(getpid()) + ".png"))
                               .string();
  PixelImage img(3, 2);
  img.at(0, 0) = 0xff0000ff;  // opaque red
  img.at(2, 1) = 0x8000ff00;  // half green
  ASSERT_TRUE(SavePng(img, path).ok());
  SDL_Surface* read = IMG_Load(path.c_str());
  ASSERT_NE(read, nullptr);
  // RGBA32 means the byte order r, g, b, a, which read as a little-endian integer matches the
  // layout of PixelImage.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 3);
  EXPECT_EQ(rgba->h, 2);
  auto pixel = [&](int x, int y) {
    std::uint32_t p;
    // Rows are stepped by pitch, since a surface may pad them beyond width times 4.
    std::memcpy(&p, static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
    return p;
  };
  EXPECT_EQ(pixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(pixel(2, 1), 0x8000ff00u);
  // Never written, so it has to come back fully transparent.
  EXPECT_EQ(pixel(1, 0), 0u);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(read);
  std::filesystem::remove(path);

  // An image without pixels and a folder that does not exist are both reported as errors.
  EXPECT_FALSE(SavePng(PixelImage(), path).ok());
  EXPECT_FALSE(SavePng(img, "/nonexistent-folder/x.png").ok());
}
