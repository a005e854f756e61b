/*
 * Checks two visual parts of the table on a stepped engine: the grid that arranges players' cells
 * and the flash of a coin image. The layout tests switch the table off and on under a chosen
 * camera aspect, step one frame and measure the cells from the table's top-left corner. The flash
 * test enables its object twice and samples the image's alpha frame by frame, with a recording
 * port counting the sounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Fakes.h"
#include "core/Game.h"
#include "match/Port.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "table/TableLayoutGroupDuelLayout.h"
#include "table/UIBling.h"

namespace Velmora::Testing {
namespace {

using platform::RectTransform;

// Five cells in a 600 x 400 table; the third one asks for 70 of height.
class DuelLayout : public ::testing::Test {
 protected:
  DuelLayout() {
    auto* canvas = RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<platform::Canvas>();
    table = RectTransform::Create("Table", canvas);
    table->SetSizeDelta({600, 400});
    // Switched off before the component is added, so that it is first enabled with both settings
    // and all five cells in place.
    table->sceneObject()->SetActive(false);
    layout = table->sceneObject()->AddComponent<TableLayoutGroupDuelLayout>();
    // In order: column widths, gap between columns, gap between rows and least row height. The
    // number of widths is the number of columns.
    layout->portraitSetting = {{100, 200}, 10, 5, 40};
    layout->landscapeSetting = {{150, 150, 150}, 20, 8, 50};
    for (int i = 0; i < 5; ++i) cells.push_back(RectTransform::Create("Cell", table));
    cells[2]->sceneObject()->AddComponent<platform::LayoutElement>()->preferredHeight = 70;
  }
  // The aspect source is static and would otherwise stay set for later tests.
  ~DuelLayout() override { Game::mainCameraAspect = nullptr; }
  void Enable(float aspect) {
    Game::mainCameraAspect = [aspect] { return std::optional<float>(aspect); };
    // A second call finds the table already active, so it goes off first to be enabled anew under
    // the new aspect.
    table->sceneObject()->SetActive(false);
    table->sceneObject()->SetActive(true);
    engine.Step(1.0 / 30);
  }
  // A cell's top-left corner from the table's, x right and y down.
  platform::Vector2 At(int i) {
    const auto origin = table->GetWorldCorners()[1];
    const auto corner = cells[static_cast<std::size_t>(i)]->GetWorldCorners()[1];
    // World y grows upwards, so the subtraction is turned round to give a distance downwards.
    return {corner.x - origin.x, origin.y - corner.y};
  }

  platform::ScopedEngine engine{3};
  platform::UiSystem ui{engine.loop};
  RectTransform* table = nullptr;
  TableLayoutGroupDuelLayout* layout = nullptr;
  std::vector<RectTransform*> cells;
};

TEST_F(DuelLayout, EachOrientationTakesItsColumnsGapsAndRowHeight) {
  Enable(0.5f);  // portrait: two columns, rows of at least 40
  // The second column starts after the first and one gap: 100 + 10 = 110. Five cells make rows of
  // 2, 2 and 1, so cell 2 opens the second row at 40 + 5 = 45 and cell 4 the third.
  EXPECT_NEAR(At(1).x, 110, 0.01);
  EXPECT_NEAR(At(2).y, 45, 0.01);
  EXPECT_NEAR(At(4).y, 45 + 70 + 5, 0.01) << "the second row is as high as its tallest cell";
  EXPECT_NEAR(cells[1]->size().x, 200, 0.01);
  EXPECT_NEAR(cells[0]->size().y, 40, 0.01);

  Enable(16.0f / 9);  // landscape: three columns, rows of at least 50
  // Two columns and two gaps lie before cell 2: 2 * (150 + 20) = 340. It now sits in the first row
  // and raises that to 70, while the second row keeps the least height of 50.
  EXPECT_NEAR(At(2).x, 340, 0.01);
  EXPECT_NEAR(At(2).y, 0, 0.01);
  EXPECT_NEAR(At(3).y, 70 + 8, 0.01);
  EXPECT_NEAR(cells[4]->size().y, 50, 0.01);
  // Axis 0 is the width, 490 here, and axis 1 the height, 128.
  EXPECT_NEAR(platform::PreferredSize(*table, 0), 3 * 150 + 2 * 20, 0.01);
  EXPECT_NEAR(platform::PreferredSize(*table, 1), 70 + 8 + 50, 0.01);
}

TEST(Bling, EachEnablingFlashesTheImageOnceWithACoinTick) {
  platform::ScopedEngine engine{5};
  platform::Tweener tweens{engine.loop};
  platform::UiSystem ui{engine.loop};
  RecordingSound sound;
  ScopedPort<SoundPort> soundPort{sound};
  auto* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  auto* coin = RectTransform::Create("Coin", canvas);
  // Off before the bling is added, so the first enabling is the one inside the loop.
  coin->sceneObject()->SetActive(false);
  auto* image = coin->sceneObject()->AddComponent<platform::Image>();
  coin->sceneObject()->AddComponent<UIBling>();
  for (int round = 1; round <= 2; ++round) {
    coin->sceneObject()->SetActive(true);
    // Read before any frame has run: enabling itself must make the image transparent.
    EXPECT_EQ(image->color.a, 0.0f);
    float brightest = 0;
    for (int frame = 0; frame < 60; ++frame) {  // 2 s: at most 1.2 s of wait and 0.6 s of flash
      engine.Step(1.0 / 30);
      brightest = std::max(brightest, image->color.a);
    }
    // The recorder keeps counting across rounds, so a count equal to the round means one tick for
    // each enabling.
    EXPECT_EQ(sound.Count(AudioClips::CoinTick), round);
    // Alpha is sampled only once a frame and may step over its exact peak, hence a bound below 1.
    EXPECT_GT(brightest, 0.9f);
    EXPECT_EQ(image->color.a, 0.0f) << "faded out again";
    coin->sceneObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace Velmora::Testing
