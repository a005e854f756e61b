/*
 * Builds a row of avatar cells by hand, draws one frame without a window and samples a pixel from
 * each cell to prove that the pictures differ. The skin has to be set first because the avatars
 * come from it, and the engine must step once before the draw list is used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "AccountFixture.h"
#include "account/GuestAvatars.h"
#include "account/UIGuestAvatar.h"
#include "platform/gfx/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace account::testing {
namespace {

// A picker row of the skin's eight avatars, drawn headless: every cell shows its own picture
// over its background. VELMORA_SHOTS=folder keeps the frame as guest-avatars.png.
TEST(GuestAvatarTest, EveryCellOfThePickerShowsItsAvatar) {
  platform::ScopedEngine engine;
  platform::UiSystem ui{engine.loop};
  UseSkin(GameMode::Online);
  auto* canvas = platform::RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  std::vector<UIGuestAvatar*> cells;
  for (int i = 0; i < GuestAvatars::Count(); ++i) {
    auto* cell = platform::RectTransform::Create("Avatar", canvas);
    cell->SetSizeDelta({140, 140});
    // Centres the row on the canvas: cell 0 sits at -525 and cell 7 at 525. Cells 140 wide at
    // steps of 150 leave gaps of 10 and end at 595, inside the half width of 640.
    cell->SetAnchoredPosition({(i - 3.5f) * 150, 0});
    auto* back = cell->sceneObject()->AddComponent<platform::Image>();
    back->shape = platform::Image::Shape::Rounded;
    back->cornerRadius = 20;
    back->color = i == 2 ? platform::Color::Hex(0xf2b632) : platform::Color::Hex(0x0b2e1d);
    auto* face = platform::RectTransform::Create("Picture", cell);
    face->SetSizeDelta({120, 120});
    auto* picture = face->sceneObject()->AddComponent<platform::Image>();
    auto* avatar = cell->sceneObject()->AddComponent<UIGuestAvatar>();
    avatar->bgSprite = back;
    avatar->avatarSprite = picture;
    avatar->SetAvatar(i);
    cells.push_back(avatar);
  }
  engine.Step(1.0 / 30);
  auto renderer = platform::Renderer::Headless(1280, 720);
  renderer->Draw(ui.drawList());
  if (const char* shots = std::getenv("VELMORA_SHOTS")) {
    renderer->SavePng(std::string(shots) + "/guest-avatars.png");
  }

  ASSERT_EQ(cells.size(), 8u);
  std::set<std::uint32_t> backgrounds;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ASSERT_NE(cells[i]->avatarSprite->sprite, nullptr) << i;
    EXPECT_EQ(cells[i]->index, static_cast<int>(i));
    // Inside the disc, left of the head and above the shoulders: the avatar's own colour.
    int x = 640 + static_cast<int>((static_cast<float>(i) - 3.5f) * 150), y = 360 - 20;
    // For cell 0, x is 640 - 525 = 115, so the pixel read is (75, 340). It lies 40 from the
    // centre, inside the picture's half width of 60.
    platform::Color c = renderer->ReadPixel(x - 40, y);
    EXPECT_GT(c.a, 0.9f) << i;
    // Packs the three channels into one number, eight bits each, so the set counts distinct
    // colours.
    backgrounds.insert(static_cast<std::uint32_t>(c.r * 255) << 16 |
                       static_cast<std::uint32_t>(c.g * 255) << 8 |
                       static_cast<std::uint32_t>(c.b * 255));
  }
  EXPECT_EQ(backgrounds.size(), 8u) << "each avatar has its own colour";
  // The skin is global state; it is cleared so that it does not carry over into later tests.
  GameSkinData::SetGameSkin(nullptr);
}

}  // namespace
}  // namespace account::testing
