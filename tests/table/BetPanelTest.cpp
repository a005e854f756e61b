/*
 * Exercises the bet window in two ways: by calling its increase and decrease methods directly, and
 * by holding its button with injected pointer events. The fixture builds the panel hidden; Open
 * sets the balance and shows it, and the tests then advance time and read the stake.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "platform/ui/EventSystem.h"
#include "table/UIBetSelectionPanel.h"

namespace Velmora::Testing {
namespace {

class BetPanelTest : public ::testing::Test, public HudFixture {
 protected:
  BetPanelTest() {
    engine.scenes->BeginBatch();
    auto* canvas = platform::RectTransform::Create("BetCanvas");
    canvas->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = 10;
    bet = BuildBetSelectionPanel(canvas);
    bet->sceneObject()->SetActive(false);
    engine.scenes->EndBatch();
  }
  // Opens the window with the player's coins.
  void Open(int coins) {
    // Set before the panel is shown, because opening takes the maximum from the balance.
    profile.coins = coins;
    bet->sceneObject()->SetActive(true);
    Frame();
  }
  platform::Vector2 Centre(const char* name) {
    auto* rt = bet->sceneObject()->FindChild(name)->GetComponent<platform::RectTransform>();
    return rt->position();
  }
  std::string shown() { return bet->_selectedBetAmount->text; }
  UIBetSelectionPanel* bet = nullptr;
};

struct LimitCase {
  int coins;
  int increases, decreases;
  int stake;
};

// With 1250 coins, 20 increases stop at 1200, the last full hundred, and 3 decreases then give
// 900.
TEST_F(BetPanelTest, StakeStaysBetweenOneHundredAndTheBalanceInHundreds) {
  const LimitCase cases[] = {
      {1250, 20, 0, 1200}, {1250, 20, 3, 900}, {100000, 3, 0, 400},
      {500, 0, 5, 100},    {50, 1, 0, 100},  // the menu opens the window only from 100 coins
      {1000, 9, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // Hiding the panel first makes Open a real reopening, which puts the stake back to 100.
    bet->sceneObject()->SetActive(false);
    Open(c.coins);
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(bet->_maxBetAmount->text, std::to_string(c.coins));
    for (int i = 0; i < c.increases; ++i) {
      // Waits out the 100 ms in which a press is ignored.
      RunFor(0.125);
      bet->IncreaseBet();
    }
    for (int i = 0; i < c.decreases; ++i) {
      RunFor(0.125);
      bet->DescreseBet();
    }
    EXPECT_EQ(bet->curBetAmount(), c.stake);
    EXPECT_EQ(Game::selectedBetAmount, c.stake);
    EXPECT_EQ(shown(), std::to_string(c.stake));
  }
}

TEST_F(BetPanelTest, HoldingAButtonRepeatsAboutTenTimesASecond) {
  // The large balance keeps the upper limit from ending the repeat early.
  Open(100000);
  bet->IncreaseBet();  // within 100 ms of opening: nothing
  EXPECT_EQ(bet->curBetAmount(), 100);
  RunFor(0.2);
  const platform::Vector2 plus = Centre("Increase");
  ui.events().InjectPointerMove(plus);
  ui.events().InjectPointerDown(plus);
  RunFor(1);
  ui.events().InjectPointerUp(plus);
  Frame();
  const int steps = (bet->curBetAmount() - 100) / 100;
  EXPECT_GE(steps, 7);
  EXPECT_LE(steps, 10);
  const int held = bet->curBetAmount();
  RunFor(1);
  EXPECT_EQ(bet->curBetAmount(), held) << "a release stops the repeat";
  int clicks = 0;
  for (const auto& s : sfx.shots) clicks += s.clip == "FX/ClickTwo";
  // Also shows that the ignored first press made no sound.
  EXPECT_EQ(clicks, steps);
}

}  // namespace
}  // namespace Velmora::Testing
