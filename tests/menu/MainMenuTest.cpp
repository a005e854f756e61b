/*
 * Starts the menu on a headless engine for a device with given preferences, then compares the
 * widgets with those preferences. The preferences have to be held before the menu starts, which
 * AtMainMenu sees to before it runs four virtual seconds. After that the tests call the controller
 * or change a preference and step frames by hand, since counts, clips and transitions move only
 * when the engine steps. The last two tests disturb a transition and check that the main menu
 * still ends up shown with the lock free.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "account/GuestAvatars.h"

namespace menu::testing {
namespace {

// Bartholomew, with 100 coins and 60 experience: level 1, 10 of 75 on the way to level 2.
Device Bartholomew() {
  Device d = AtMainMenu::Returning();
  d.name = "Bartholomew";
  d.coins = 100;
  d.xp = 60;
  return d;
}

TEST(MainMenu, ShowsTheNameShortTheCoinsAndTheLevel) {
  AtMainMenu f(Bartholomew());
  auto& m = *f.menu;
  EXPECT_EQ(m.mainMenuProfileNameLabel->text, "Bartho");
  EXPECT_EQ(m.mainMenuCoinsLabel->text, "100");
  // The bar measures progress inside the level: level 1 starts at 50 and level 2 at 125, so 60
  // gives (60 - 50) / (125 - 50) = 10 / 75.
  EXPECT_NEAR(m.mainMenuProfileLevelSlider->value(), 10.0f / 75, 1e-4);
  EXPECT_EQ(m.mainMenuLevelLabel->text, f.Text(LKeys::LEVEL) + " 1");
  EXPECT_EQ(m.versionLabel->text.rfind("V ", 0), 0u);
  // The online corners show in an Online build; the invitation one never.
  EXPECT_TRUE(m.friendsButton->activeSelf());
  EXPECT_TRUE(m.leaderboardButton->activeSelf());
  // A name that is markup to the label shows as typed.
  PlayerProfile::onPlayerNameUpdatedEvent.Invoke("<b>Zoe</b>");
  // The cut to six characters comes before the escaping: "<b>Zoe" is six characters as typed, and
  // escaping first would let the cut fall inside an escape.
  EXPECT_EQ(m.mainMenuProfileNameLabel->text, platform::EscapeRichText("<b>Zoe"));
}

TEST(MainMenu, AnAvatarIndexFromOutsideTheListShowsTheFirstAvatar) {
  for (int stored : {5, 8, -3, 1000}) {
    SCOPED_TRACE(stored);
    Device d = AtMainMenu::Returning();
    d.avatar = stored;
    AtMainMenu f(d);
    const int shown = stored >= 0 && stored < GuestAvatars::Count() ? stored : 0;
    EXPECT_EQ(f.menu->mainMenuProfileImage->sprite, GuestAvatars::Sprite(shown));
    // Without this, a null sprite on both sides would pass the comparison above.
    EXPECT_NE(f.menu->mainMenuProfileImage->sprite, nullptr);
  }
}

TEST(MainMenu, TheOfflineBuildHidesTheOnlineCorners) {
  // AtMainMenu has no parameter for the mode, so this test builds the offline fixture and holds
  // the device itself.
  MenuFixture f(GameMode::Offline);
  Device d;
  d.storedProfile = true;
  f.Hold(d);
  auto& m = f.StartMenu();
  f.Run(4);
  ASSERT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  for (auto* button : {m.shareOnFacebookButton, m.achievementsButton, m.friendsButton,
                       m.playerProfileButton, m.leaderboardButton}) {
    EXPECT_FALSE(button->activeSelf());
  }
}

TEST(MainMenu, CoinsCountToTheNewBalanceWithOneClipAtATime) {
  AtMainMenu f(Bartholomew());
  auto& m = *f.menu;
  PlayerPreference::coins(600);  // raises the offline balance's event
  EXPECT_TRUE(m.chipsAnimation->isPlaying());
  EXPECT_EQ(m.chipsAnimation->currentSequence(), IntroScreenUIController::kCoinsUpClip);
  f.Run(0.25);
  // A quarter of a second is eight frames, so the label must be part-way from 100 to 600.
  const int midway = std::stoi(m.mainMenuCoinsLabel->text);
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 600);
  // A fall while the clip plays counts on but does not restart the clip.
  PlayerPreference::coins(550);
  EXPECT_EQ(m.chipsAnimation->currentSequence(), IntroScreenUIController::kCoinsUpClip);
  f.Run(1.5);
  EXPECT_EQ(m.mainMenuCoinsLabel->text, "550");
  PlayerPreference::coins(500);
  // The first clip has ended by now, so this fall may start its own.
  EXPECT_EQ(m.chipsAnimation->currentSequence(), IntroScreenUIController::kCoinsDownClip);
}

TEST(MainMenu, TheMenuStillShowsAndTakesInputWhenItsTransitionIsKilled) {
  AtMainMenu f(Bartholomew());
  auto& m = *f.menu;
  m.ShowScreen(UIScreens::SettingsScreen);
  f.Run(1);
  m.ContinueToMainMenu();
  f.Frame();
  f.Frame();
  // Every transition dies half-way: the lock is left behind and the menu is off screen.
  platform::Tweener::Current().CancelAll();
  f.Run(IntroScreenUIController::kMenuGuardSeconds + 0.5);
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  EXPECT_FALSE(f.Showing(UIScreens::SettingsScreen));
  EXPECT_FALSE(Game::tweeningUI);
  auto* screen = m.GetScreen(UIScreens::MainMenuScreen);
  // An active screen can still be transparent or off to the side after a killed transition, so
  // alpha and position are checked too.
  EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1);
  EXPECT_EQ(screen->myRect->anchoredPosition(), platform::Vector2(0, 0));
  EXPECT_TRUE(m.canUseBackButton);
  m.OnBackKey();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::QUITCONFIRMATION));
}

TEST(MainMenu, AShowAskedForDuringATransitionWaitsForIt) {
  AtMainMenu f(Bartholomew());
  auto& m = *f.menu;
  m.ShowWindow(UIWindows::CardsCountSelectorWindow);
  f.Frame();
  f.Frame();
  // If the window's transition had not taken the lock by now, the next call would have nothing to
  // wait for and the test would prove nothing.
  ASSERT_TRUE(Game::tweeningUI);
  m.ContinueToMainMenu();
  f.Run(2);
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_FLOAT_EQ(m.GetScreen(UIScreens::MainMenuScreen)->canvasGroup->alpha, 1);
}

}  // namespace
}  // namespace menu::testing
