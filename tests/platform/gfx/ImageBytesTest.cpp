#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/ImageBytes.h"
#include "platform/gfx/PngFile.h"

using namespace platform;

namespace {

std::string PngBytes(int w, int h) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("velmora-image-bytes-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(SavePng(PixelImage(w, h), path.string()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

TEST(ImageBytes, OnlyAnImageOfBoundedSizeBecomesASprite) {
  TextureStore store;
  auto sprite = SpriteFromImageBytes(PngBytes(12, 7), "icon", store);
  ASSERT_TRUE(sprite) << sprite.error().message;
  EXPECT_EQ(sprite->size.x, 12);
  EXPECT_EQ(sprite->size.y, 7);
  EXPECT_EQ(store.width(sprite->texture), 12);
  const std::string png = PngBytes(64, 64);
  for (const std::string& bad :
       {std::string(), std::string("<html>not found</html>"), png.substr(0, png.size() / 2)}) {
    EXPECT_FALSE(SpriteFromImageBytes(bad, "x", store)) << bad.size();
  }
  EXPECT_FALSE(SpriteFromImageBytes(png, "big", store, 32 * 32)) << "over the pixel cap";
  // A few bytes that declare a huge picture are refused before decoding: a billion pixels, the
  // largest sides a header can hold, one side of a single row far too long.
  for (const char* size : {"\x00\x00\x80\x00\x00\x00\x80\x00", "\xff\xff\xff\xff\xff\xff\xff\xff",
                           "\x7f\xff\xff\xff\x00\x00\x00\x01"}) {
    std::string bomb = PngBytes(1, 1);
    bomb.replace(16, 8, std::string(size, 8));
    EXPECT_FALSE(SpriteFromImageBytes(bomb, "bomb", store));
  }
  EXPECT_EQ(store.size(), 1u) << "a refused image leaves no texture behind";
}

}  // namespace
