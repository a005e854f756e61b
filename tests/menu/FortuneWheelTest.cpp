/*
 * Spins the daily reward wheel with a clock the test controls and checks coins, stored time,
 * buttons and labels. Coins are settled at the moment of the draw, while the turning wheel and the
 * counter catch up later, so the tests check the balance right after a click and again once the
 * animation is over. The time of the last free spin lives in the preferences as text and decides
 * whether a spin is free or paid.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/FortuneWheelManager.h"
#include "menu/WheelRules.h"

namespace menu::testing {
namespace {

using namespace std::chrono;
using OvraUiFramework::UIButton;
constexpr const char* kLast = FortuneWheelManager::LAST_FREE_TURN_TIME_NAME;

// The wheel of an Offline build's main menu, with its clock in the test's hands.
struct WheelFixture : MenuFixture {
  // Stands still unless a test moves it. Run advances the animation and not this clock, so a
  // cool-down never expires by itself during a test.
  WheelRules::TimePoint now = system_clock::now();
  FortuneWheelManager* wheel = nullptr;

  explicit WheelFixture(int coins = 1000) : MenuFixture(GameMode::Offline) {
    Device d;
    d.storedProfile = true;
    d.coins = coins;
    Hold(d);
    StartMenu();
    Run(4);
    EXPECT_TRUE(Showing(UIScreens::MainMenuScreen));
    wheel = menu->freeRewardManager;
    // Replaced before Open prepares the wheel, so the cool-down is measured on the test's clock
    // from the start.
    wheel->now = [this] { return now; };
  }
  void Open() {
    menu->ShowWindow(UIWindows::DailyRewardWindow);
    wheel->Init();
    Run(1);
  }
  // A negative duration stores a time in the future: -5 hours gives now plus 5 hours.
  void StoreLastSpin(system_clock::duration ago) {
    PlayerPreference::SetString(kLast, std::to_string(WheelRules::LocalTicks(now - ago)));
  }
  system_clock::duration SinceStored() const {
    // std::stoll throws on text that isn't a number, so this works for the unreadable case because
    // the wheel has already replaced the text.
    return now - WheelRules::FromLocalTicks(std::stoll(PlayerPreference::GetString(kLast)));
  }
  static bool Shown(UIButton* b) { return b->sceneObject()->activeSelf(); }
  static bool Enabled(UIButton* b) { return b->state() == UIButton::ButtonState::Enabled; }
  // Needs a drawn sector, so call it after a spin has started.
  int Win() const { return wheel->Sectors[*wheel->finalSector()].RewardValue; }
  void Click() {
    wheel->TurnWheelButtonClick();
    Frame();
  }
};

// With no stored time the wheel stores now instead of giving a spin away, so the first free one
// comes 24 hours later. Until then the paid button takes the free button's place.
TEST(FortuneWheel, TheFirstPreparationStartsTheCoolDown) {
  WheelFixture f;
  ASSERT_FALSE(PlayerPreference::HasKey(kLast));
  f.Open();
  EXPECT_LT(abs(duration_cast<seconds>(f.SinceStored()).count()), 1);
  EXPECT_FALSE(f.wheel->isFreeTurnAvailable());
  EXPECT_EQ(f.wheel->NextFreeTurnTimerText->text, "24:00:00") << "the whole day, not its hours";
  EXPECT_TRUE(WheelFixture::Shown(f.wheel->PaidTurnButton));
  f.now += hours(24);
  f.Run(0.1);
  EXPECT_EQ(f.wheel->NextFreeTurnTimerText->text, f.Text(LKeys::READY));
  EXPECT_TRUE(WheelFixture::Shown(f.wheel->FreeTurnButton));
  EXPECT_TRUE(WheelFixture::Enabled(f.wheel->FreeTurnButton));
  EXPECT_FALSE(WheelFixture::Shown(f.wheel->PaidTurnButton));
}

// The limit is inclusive: 24 hours is due and one second less is not. Three days guards against
// looking at the hours part alone, which would be 0. A future, unreadable or negative time starts
// a new cool-down from now.
TEST(FortuneWheel, TheCoolDownCountsTheWholeTimeSinceTheLastFreeSpin) {
  struct Case {
    const char* name;
    std::optional<system_clock::duration> ago;  // none: the text below is stored
    const char* stored;
    bool due;
    bool reset;  // the stored time is replaced by now
  };
  for (const Case& c : {Case{"a second short", hours(24) - seconds(1), "", false, false},
                        Case{"exactly one day", hours(24), "", true, false},
                        Case{"three days", hours(72), "", true, false},
                        Case{"in the future", -hours(5), "", false, true},
                        Case{"unreadable", std::nullopt, "yesterday", false, true},
                        Case{"negative", std::nullopt, "-42", false, true}}) {
    SCOPED_TRACE(c.name);
    WheelFixture f;
    if (c.ago) {
      f.StoreLastSpin(*c.ago);
    } else {
      PlayerPreference::SetString(kLast, c.stored);
    }
    f.Open();
    EXPECT_EQ(f.wheel->isFreeTurnAvailable(), c.due);
    if (c.reset) {
      EXPECT_LT(abs(duration_cast<seconds>(f.SinceStored()).count()), 1);
    }
  }
}

TEST(FortuneWheel, AFreeSpinPaysWhenDrawnAndTheWheelAnnouncesItWhenItStops) {
  WheelFixture f(1000);
  f.StoreLastSpin(hours(30));
  f.Open();
  ASSERT_TRUE(f.wheel->isFreeTurnAvailable());
  f.Click();
  ASSERT_TRUE(f.wheel->isStarted());
  const int win = f.Win();
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000 + win) << "credited when drawn";
  EXPECT_LT(abs(duration_cast<seconds>(f.SinceStored()).count()), 1);
  EXPECT_FALSE(f.wheel->isFreeTurnAvailable());
  // 1800 degrees are five full turns on top of the drawn sector's angle.
  EXPECT_EQ(f.wheel->finalAngle(),
            WheelRules::SectorAngle(*f.wheel->finalSector(), f.wheel->Sectors.size()) + 1800);
  // A click during the turn must neither draw again nor charge for a paid spin.
  f.Click();  // while it turns
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000 + win);
  f.Run(2);
  EXPECT_EQ(f.wheel->CurrentCoinsText->text, "1000") << "the counter waits for the stop";
  f.Run(2.2);
  EXPECT_FALSE(f.wheel->isStarted());
  EXPECT_FLOAT_EQ(f.wheel->Circle->localRotation(), f.wheel->finalAngle());
  EXPECT_EQ(f.wheel->DeltaCoinsText->text, "+" + std::to_string(win));
  // The next spin starts from the resting angle with the full turns taken off, so the angle
  // doesn't grow from spin to spin.
  EXPECT_FLOAT_EQ(f.wheel->startAngle(), std::fmod(f.wheel->finalAngle(), 360.f));
  f.Run(0.6);
  EXPECT_EQ(f.wheel->CurrentCoinsText->text, std::to_string(1000 + win));
  EXPECT_FALSE(f.wheel->isReady()) << "settling";
  f.Run(2);
  EXPECT_TRUE(f.wheel->isReady());
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000 + win) << "paid once";
}

TEST(FortuneWheel, APaidSpinNeedsItsCostAndTakesItOnce) {
  struct Case {
    int coins;
    bool spins;
  };
  for (Case c : {Case{299, false}, Case{300, true}, Case{5000, true}}) {
    SCOPED_TRACE(c.coins);
    WheelFixture f(c.coins);
    // No time is stored yet, so opening starts the cool-down and the click below is a paid one.
    f.Open();
    ASSERT_FALSE(f.wheel->isFreeTurnAvailable());
    EXPECT_EQ(WheelFixture::Enabled(f.wheel->PaidTurnButton), c.spins);
    EXPECT_EQ(f.wheel->paidTurnText->text, "300");
    f.Click();
    EXPECT_EQ(f.wheel->isStarted(), c.spins);
    // Nothing was drawn, so the case ends here, before Win would read a sector.
    if (!c.spins) {
      EXPECT_EQ(f.DialogBody(), f.Text(LKeys::NOTENOUGHCOINS));
      EXPECT_EQ(PlayerProfile::totalCoins(), c.coins);
      continue;
    }
    const int win = f.Win();
    // Cost and prize are both booked at the click: 300 coins end as 0 plus the prize, 5000 as 4700
    // plus the prize.
    EXPECT_EQ(PlayerProfile::totalCoins(), c.coins - 300 + win);
    EXPECT_EQ(f.wheel->DeltaCoinsText->text, "-300");
    EXPECT_FALSE(WheelFixture::Enabled(f.wheel->PaidTurnButton)) << "not while it turns";
    f.Run(1.6);
    EXPECT_FALSE(f.wheel->DeltaCoinsText->sceneObject()->activeSelf()) << "shown for 1.5 s";
    f.Run(8);
    EXPECT_EQ(PlayerProfile::totalCoins(), c.coins - 300 + win);
  }
}

TEST(FortuneWheel, ClosingTheWindowMidTurnLosesNothingAndPaysNothingTwice) {
  WheelFixture f(1000);
  f.Open();
  f.Click();
  const int win = f.Win();
  f.Run(1);
  // One second in, the wheel is still turning. The balance was settled at the click, so closing
  // must neither take back the prize nor pay it again.
  f.wheel->ClosePanel();
  f.Run(10);
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000 - 300 + win);
  f.Open();
  EXPECT_EQ(f.wheel->CurrentCoinsText->text, std::to_string(1000 - 300 + win));
}

// An empty wheel and one whose weights are all 0 have nothing to draw. Neither the free click nor
// the direct paid call may start a turn, and both coins and stored time must stay as they were.
TEST(FortuneWheel, AWheelThatCannotBeDrawnNeverSpinsNorUsesTheFreeSpin) {
  for (bool noSectors : {true, false}) {
    SCOPED_TRACE(noSectors ? "no sectors" : "all weights 0");
    WheelFixture f(1000);
    if (noSectors) {
      f.wheel->Sectors.clear();
    } else {
      for (auto& s : f.wheel->Sectors) s.Probability = 0;
    }
    f.StoreLastSpin(hours(30));
    // Kept as text so that any rewrite of the time is noticed, even one that moves it by a single
    // tick.
    const std::string stored = PlayerPreference::GetString(kLast);
    f.Open();
    ASSERT_TRUE(f.wheel->isFreeTurnAvailable());
    EXPECT_FALSE(WheelFixture::Enabled(f.wheel->FreeTurnButton));
    f.Click();
    f.wheel->TurnWheelForCoins();
    f.Run(5);
    EXPECT_FALSE(f.wheel->isStarted());
    EXPECT_EQ(PlayerPreference::GetString(kLast), stored);
    EXPECT_EQ(PlayerProfile::totalCoins(), 1000);
  }
}

}  // namespace
}  // namespace menu::testing
