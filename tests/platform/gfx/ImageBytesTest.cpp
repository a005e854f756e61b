/*
 * Checks that encoded image bytes become a sprite only when the picture is whole and within the
 * size limit. PngBytes and JpegBytes write small real files and return their contents, which the
 * tests then cut short or patch. The texture store is counted at the end of each test, because a
 * refused image must not leave an entry in it.
 */
#include <SDL.h>
#include <SDL_image.h>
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

std::string JpegBytes(int w, int h) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("velmora-image-bytes-" + std::to_string(::getpid()) + ".jpg");
  // Three bytes per pixel and no alpha, which JPEG cannot store.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  EXPECT_EQ(IMG_SaveJPG(surface, path.string().c_str(), 90), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

TEST(ImageBytes, AJpegIsSizedFromItsFrameHeader) {
  TextureStore store;
  const std::string jpeg = JpegBytes(20, 10);
  auto sprite = SpriteFromImageBytes(jpeg, "icon", store);
  ASSERT_TRUE(sprite) << sprite.error().message;
  EXPECT_EQ(sprite->size.x, 20);
  EXPECT_EQ(sprite->size.y, 10);
  // The same file with its frame header claiming 65535x65535 pixels, and cut short.
  const std::size_t frame = jpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  std::string bomb = jpeg;
  // The marker takes 2 bytes, the segment length 2 and the precision 1, so height and width, 2
  // bytes each, start at offset 5.
  bomb.replace(frame + 5, 4, "\xff\xff\xff\xff");
  auto refused = SpriteFromImageBytes(bomb, "bomb", store);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the image is too large") << "refused from its header";
  // Cut right before the frame header, so there is no size to read at all.
  EXPECT_FALSE(SpriteFromImageBytes(jpeg.substr(0, frame), "cut", store));
  EXPECT_EQ(store.size(), 1u);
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
  // 64 x 64 is 4096 pixels, over the cap of 32 x 32 = 1024.
  EXPECT_FALSE(SpriteFromImageBytes(png, "big", store, 32 * 32)) << "over the pixel cap";
  // A few bytes that declare a huge picture are refused before decoding: a billion pixels, the
  // largest sides a header can hold, one side of a single row far too long.
  for (const char* size : {"\x00\x00\x80\x00\x00\x00\x80\x00", "\xff\xff\xff\xff\xff\xff\xff\xff",
                           "\x7f\xff\xff\xff\x00\x00\x00\x01"}) {
    std::string bomb = PngBytes(1, 1);
    // Width and height, 4 bytes each, follow the 8-byte signature, the chunk length and the chunk
    // name, hence offset 16. The explicit length 8 is needed because the bytes contain zeros that
    // would end a C string. The first case declares 32768 x 32768, or 1,073,741,824 pixels.
    bomb.replace(16, 8, std::string(size, 8));
    auto refused = SpriteFromImageBytes(bomb, "bomb", store);
    ASSERT_FALSE(refused);
    // The patched header no longer matches its checksum, yet the size has to be the reported
    // reason, so it is checked before the decoder runs.
    EXPECT_EQ(refused.error().message, "the image is too large");
  }
  EXPECT_EQ(store.size(), 1u) << "a refused image leaves no texture behind";
}

}  // namespace
