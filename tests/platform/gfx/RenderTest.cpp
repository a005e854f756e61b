#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/gfx/BuiltinSprites.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Procedural.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/SpriteAtlas.h"

using namespace platform;

namespace {
// Local space y up, screen y down: this maps a 100x100 local box at the origin to the screen.
Affine ToScreen(float height) {
  return {1, 0, 0, -1, 0, height};
}

void ExpectColour(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 0.05);
  EXPECT_NEAR(got.g, want.g, 0.05);
  EXPECT_NEAR(got.b, want.b, 0.05);
}
}  // namespace

TEST(DrawList, ShapesJoinBatchesUntilTextureOrClipChanges) {
  DrawList list;
  Affine m;
  list.Quad(m, {0, 0, 10, 10}, Color::white());
  list.RoundedRect(m, {0, 0, 40, 20}, 8, Color::white());
  list.Quad(m, {0, 0, 10, 10}, Color::white(), 7);
  list.PushClip({0, 0, 5, 5});
  list.Quad(m, {0, 0, 10, 10}, Color::white(), 7);
  list.PopClip();
  list.Quad(m, {0, 0, 10, 10}, Color::clear());  // invisible: nothing added
  ASSERT_EQ(list.batches().size(), 3u);
  EXPECT_EQ(list.batches()[0].texture, 0u);
  EXPECT_EQ(list.batches()[2].clip, (ClipRect{0, 0, 5, 5}));
  for (int i : list.indices()) EXPECT_LT(static_cast<std::size_t>(i), list.vertices().size());
}

TEST(Renderer, HeadlessFrameShowsTheDrawListAndSavesAPng) {
  auto renderer = Renderer::Headless(200, 100);
  ASSERT_NE(renderer, nullptr);
  DrawList list;
  list.RoundedRect(ToScreen(100), {10, 10, 80, 80}, 20, Color(1, 0, 0));
  list.Gradient(ToScreen(100), {110, 0, 90, 100}, Color(0, 0, 1), Color(0, 1, 0));
  list.PushClip({0, 0, 200, 50});
  list.Quad(ToScreen(100), {95, 0, 10, 100}, Color::white());  // only its upper half shows
  list.PopClip();
  renderer->Clear(Color::black());
  renderer->Draw(list);
  ExpectColour(renderer->ReadPixel(50, 50), {1, 0, 0});
  ExpectColour(renderer->ReadPixel(11, 11), {0, 0, 0});  // outside the rounded corner
  ExpectColour(renderer->ReadPixel(150, 2), {0, 0, 1});
  ExpectColour(renderer->ReadPixel(150, 97), {0, 1, 0});
  ExpectColour(renderer->ReadPixel(100, 25), {1, 1, 1});
  ExpectColour(renderer->ReadPixel(100, 75), {0, 0, 0});

  // A triangle: its inside is drawn, the rest of its bounding box is not.
  renderer->Clear(Color::black());
  DrawList triangle;
  const Vector2 corners[] = {{10, 10}, {90, 10}, {10, 90}};
  triangle.ConvexPolygon(ToScreen(100), corners, Color(1, 1, 0));
  renderer->Draw(triangle);
  ExpectColour(renderer->ReadPixel(25, 75), {1, 1, 0});
  ExpectColour(renderer->ReadPixel(80, 20), {0, 0, 0});

  const auto path = std::filesystem::temp_directory_path() / "velmora_render_test.png";
  ASSERT_TRUE(renderer->SavePng(path.string()));
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(path);
  EXPECT_FALSE(renderer->SavePng("/nonexistent-dir/x.png"));
}

// A round shape's ring closes on itself: no sliver may be drawn twice along the seam, which
// showed as a dark line through see-through circles and a tail beyond their shadows.
TEST(Renderer, RoundShapesAndShadowsHaveNoSeam) {
  auto renderer = Renderer::Headless(200, 100);
  ASSERT_NE(renderer, nullptr);
  renderer->Clear(Color::black());
  DrawList list;
  list.Shadow(ToScreen(100), {20, 20, 60, 60}, 30, 12, Color(1, 1, 1, 0.6f));
  list.RoundedRect(ToScreen(100), {120, 20, 60, 60}, 30, Color(1, 1, 1, 0.5f));
  renderer->Draw(list);
  // Along the right-hand side the shape is flat across a few rows: one row may not stand out.
  for (int x : {60, 70, 85, 88, 160, 170, 175}) {
    for (int y = 47; y <= 53; ++y) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_NEAR(renderer->ReadPixel(x, y).r, renderer->ReadPixel(x, y + 3).r, 0.06);
    }
  }
}

// A picture turned a quarter or half round keeps its orientation: its left half (red) must
// land where the turn takes it, never mirrored, whichever path the renderer draws it by.
TEST(Renderer, TurnedPicturesAreTurnedNotMirrored) {
  PixelImage halves(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) halves.at(x, y) = x < 4 ? 0xff0000ffu : 0xffff0000u;
  const TextureId texture = TextureStore::Shared().Add(std::move(halves));
  const struct {
    float degrees;
    int x, y;  // a screen pixel the red half covers
  } cases[] = {{0, 40, 50}, {90, 50, 60}, {180, 60, 50}, {-90, 50, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto renderer = Renderer::Headless(100, 100);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.Quad(ToScreen(100) * Affine::TRS({50, 50}, c.degrees, {1, 1}), {-20, -20, 40, 40},
              Color::white(), texture);
    renderer->Clear(Color::black());
    renderer->Draw(list);
    ExpectColour(renderer->ReadPixel(c.x, c.y), {1, 0, 0});
    ExpectColour(renderer->ReadPixel(100 - c.x, 100 - c.y), {0, 0, 1});
  }
  TextureStore::Shared().Remove(texture);
}

TEST(Renderer, TextAndAtlasSpritesDraw) {
  ASSERT_TRUE(Fonts::Shared().available()) << "DejaVu fonts are part of the build's packages";
  TextureId text = Fonts::Shared().Render("Velmora", 32, FontStyle::Bold);
  ASSERT_NE(text, 0u);
  EXPECT_EQ(Fonts::Shared().Render("Velmora", 32, FontStyle::Bold), text);  // cached
  Vector2 size = Fonts::Shared().Measure("Velmora", 32, FontStyle::Bold);
  EXPECT_GT(size.x, 100);
  EXPECT_LT(size.x, 200);

  SpriteAtlas atlas;
  atlas.Add("plate", procedural::RoundedRect(64, 96, 10, Color(0, 1, 0)), 12, 12, 12, 12);
  atlas.Add("coin", procedural::Circle(40, Color(1, 1, 0)));
  atlas.Add("empty", PixelImage{});
  atlas.Build();
  const Sprite* plate = atlas.Get("plate");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(atlas.Get("empty"), nullptr);
  EXPECT_EQ(atlas.pageCount(), 1u);
  EXPECT_EQ(plate->texture, atlas.Get("coin")->texture);
  EXPECT_EQ(plate->size, (Vector2{64, 96}));
  EXPECT_TRUE(plate->hasBorder());

  auto renderer = Renderer::Headless(200, 200);
  DrawList list;
  list.NineSlice(ToScreen(200), {0, 0, 200, 200}, Color::white(), plate->texture, plate->uv, 12, 12,
                 12, 12, 12 * plate->uv.width / 64, 12 * plate->uv.height / 96,
                 12 * plate->uv.width / 64, 12 * plate->uv.height / 96);
  list.Quad(ToScreen(200), {20, 80, size.x / 2, size.y / 2}, Color(1, 0, 0), text);
  renderer->Clear(Color::black());
  renderer->Draw(list);
  ExpectColour(renderer->ReadPixel(150, 150), {0, 1, 0});  // stretched middle of the plate
  ExpectColour(renderer->ReadPixel(1, 1), {0, 0, 0});      // its rounded corner stays small
}

TEST(BuiltinSprites, OneAtlasPageHoldsTheEnginesPictures) {
  SpriteAtlas& atlas = BuiltinSprites();
  for (const char* name : {"Rounded", "RoundedOutline", "Circle", "Ring", "Star", "Gradient"}) {
    SCOPED_TRACE(name);
    const Sprite* s = atlas.Get(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture, atlas.Get("Rounded")->texture);
    EXPECT_GT(s->uv.width, 0);
    EXPECT_LE(s->uv.x + s->uv.width, 1.0f);
  }
  EXPECT_TRUE(atlas.Get("Rounded")->hasBorder());
  EXPECT_EQ(atlas.pageCount(), 1u);
}
