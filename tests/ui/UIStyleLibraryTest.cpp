/*
 * Checks the style library two ways: the shared instance must already hold the build's styles,
 * while fresh instances take JSON through LoadText, which answers true or fills an error text.
 * Lookups by name then give a style set, or null for an unknown name.
 */
#include <gtest/gtest.h>

#include "ui/UIStyleLibrary.h"

namespace {

using OvraUiFramework::UIStyleLibrary;

TEST(UIStyleLibraryTest, BuildStylesLoadWithOneEntryPerSkin) {
  const auto& lib = UIStyleLibrary::Shared();
  const auto* primary = lib.Button("Primary");
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(primary->currentStyle(), nullptr);
  EXPECT_EQ(primary->currentStyle()->normalColor, platform::Color::Hex(0x2e8b57));
  EXPECT_EQ(lib.Button("Missing"), nullptr);
  ASSERT_NE(lib.Text("Title"), nullptr);
  EXPECT_EQ(lib.Text("Title")->currentStyle()->fontStyle, 1);
}

TEST(UIStyleLibraryTest, ReadsColoursAndEffects) {
  UIStyleLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.LoadText(R"({"buttons": {"Go": [
      {"normalColor": "#ff000080", "buttonTapAudioClip": "Ding", "buttonHeight": 90},
      {"normalColor": "#00ff00"}]}})",
                           error))
      << error;
  const auto* go = lib.Button("Go");
  ASSERT_NE(go, nullptr);
  ASSERT_EQ(go->styles.size(), 2u);
  EXPECT_FLOAT_EQ(go->styles[0].normalColor.r, 1);
  // The last two of eight digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(go->styles[0].normalColor.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(go->styles[0].buttonTapAudioClip, AudioClips::Ding);
  EXPECT_EQ(go->styles[0].buttonHeight, 90);
  EXPECT_EQ(go->styles[1].normalColor, platform::Color::Hex(0x00ff00));
}

TEST(UIStyleLibraryTest, BrokenFilesAreRefusedWithAReasonAndChangeNothing) {
  UIStyleLibrary lib;
  std::string error;
  // An entry with no fields is accepted, which gives the refused loads below something to leave
  // alone.
  ASSERT_TRUE(lib.LoadText(R"({"buttons": {"Keep": [{}]}})", error));
  const char* broken[] = {
      "not json",
      "[]",
      R"({"buttons": []})",
      R"({"buttons": {"A": []}})",
      R"({"buttons": {"A": [3]}})",
      R"({"buttons": {"A": [{"normalColor": "red"}]}})",
      R"({"buttons": {"A": [{"normalColor": "#12345"}]}})",
      R"({"buttons": {"A": [{"buttonHeight": "tall"}]}})",
      R"({"buttons": {"A": [{"buttonTapAudioClip": "Boom"}]}})",
      R"({"texts": {"A": [{"fontSize": true}]}})",
  };
  for (const char* text : broken) {
    error.clear();
    EXPECT_FALSE(lib.LoadText(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Keep must survive all ten refusals, so a failed load may not clear or half replace what was
  // there.
  EXPECT_NE(lib.Button("Keep"), nullptr);
}

}  // namespace
