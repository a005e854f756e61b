/*
 * Runs the whole app headless at 320x180, a frame at a time. Options come from command-line flags
 * or are built directly, and an App is made from them. A full-screen image of one color then gives
 * the renderer a picture whose center pixel, (160, 90), can be read back to tell what was drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

using namespace platform;

namespace {

// A headless app of 320x180 and a box of `color` that fills its screen.
AppOptions Small() {
  AppOptions options;
  options.headless = true;
  options.width = 320;
  options.height = 180;
  return options;
}
// Returns the image so that a test can change its color between frames.
Image* FillScreen(Color color) {
  auto* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<Canvas>();
  auto* box = RectTransform::Create("Box", canvas);
  box->Stretch();
  auto* image = box->sceneObject()->AddComponent<Image>();
  image->color = color;
  return image;
}

}  // namespace

TEST(AppOptions, FlagsParseAndBadInputIsRefused) {
  std::string error;
  const char* good[] = {"velmora",      "--headless", "--frames", "60",
                        "--screenshot", "s.png",      "--size",   "640x360"};
  auto o = ParseAppOptions(8, good, error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 60);
  EXPECT_EQ(o->screenshot, "s.png");
  EXPECT_EQ(o->width, 640);
  // Covers a missing value, a negative count, a count with trailing letters, a size without its
  // height and an unknown flag.
  const std::vector<std::vector<const char*>> bad = {
      {"velmora", "--frames"},      {"velmora", "--frames", "-3"}, {"velmora", "--frames", "12x"},
      {"velmora", "--size", "640"}, {"velmora", "--screenshot"},   {"velmora", "--wobble"}};
  for (auto& argv : bad) {
    SCOPED_TRACE(argv.back());
    // Cleared so that a message left by the row before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(App, HeadlessRunStopsAfterItsFramesAndWritesTheLastOne) {
  const auto path = std::filesystem::temp_directory_path() / "velmora_app_test.png";
  AppOptions options = Small();
  options.frames = 45;
  options.screenshot = path.string();
  App app(options);
  int frames = 0;
  // The subscription has to be kept in a variable: as a discarded temporary it would end at once
  // and count nothing.
  auto count = app.loop.update.Subscribe([&] { ++frames; });
  FillScreen(Color(1, 0, 0));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(frames, 45);
  EXPECT_NEAR(app.runtime->clock.unscaledTime(), 1.5, 1e-6);  // 30 frames per second
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_NEAR(app.renderer()->ReadPixel(160, 90).r, 1, 0.01);
  std::filesystem::remove(path);
  // Headless means no sound device: the null backend stands in.
  EXPECT_NE(dynamic_cast<NullAudio*>(&Audio::Current()), nullptr);
}

TEST(App, FramesSteppedWithoutDrawingStillGiveATrueScreenshot) {
  const auto path = std::filesystem::temp_directory_path() / "velmora_app_undrawn_test.png";
  App app(Small());
  // With drawing off, Frame does not invoke render, so no picture exists when the screenshot is
  // asked for.
  app.loop.drawing = false;
  int renders = 0;
  auto count = app.loop.render.Subscribe([&] { ++renders; });
  Image* image = FillScreen(Color(1, 0, 0));
  app.Frame(0.1);
  // Changed after a first frame, so a stale picture would show red and fail the check for blue.
  image->color = Color(0, 0, 1);
  app.Frame(0.1);
  EXPECT_EQ(renders, 0);
  // No frame has drawn the image, so saving has to draw the present state itself.
  ASSERT_TRUE(app.SaveScreenshot(path.string()));
  EXPECT_NEAR(app.renderer()->ReadPixel(160, 90).b, 1, 0.01);  // what is there now, not before
  std::filesystem::remove(path);
}
