/*
 * Exercises the static parts of Game: the experience curve, screen and play mode state, the
 * connectivity check and logging. Inputs arrive through replaceable hooks such as playerXPSource
 * and networkReachability, and results come back through out parameters, events or a callback.
 * Because this state belongs to the whole process, tests that install a hook clear it again before
 * they end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/Game.h"
#include "platform/Log.h"

namespace {

struct LevelCase {
  int xp, level, levelMin, nextLevelMax;
};

// Each level spans 25 points more than the one before: 50, 75, 100, 125, 150. The lower limit
// belongs to the level and the upper one to the next, so 124 is still level 1 and 125 is level 2.
// Negative experience counts as level 0.
TEST(GameLevelCurve, FindMyLevelTable) {
  const LevelCase cases[] = {
      {0, 0, 0, 50},      {49, 0, 0, 50},     {50, 1, 50, 125},    {124, 1, 50, 125},
      {125, 2, 125, 225}, {-7, 0, 0, 50},     {224, 2, 125, 225},  {225, 3, 225, 350},
      {349, 3, 225, 350}, {350, 4, 350, 500}, {INT_MIN, 0, 0, 50},
  };
  for (const auto& c : cases) {
    // Neither limit in the table is -1, so an output that FindMyLevel leaves unwritten is caught.
    int lo = -1, hi = -1;
    EXPECT_EQ(Game::FindMyLevel(c.xp, lo, hi), c.level) << "xp " << c.xp;
    EXPECT_EQ(lo, c.levelMin) << "xp " << c.xp;
    EXPECT_EQ(hi, c.nextLevelMax) << "xp " << c.xp;
  }
}

// If the widths keep growing by 25, level 13105 starts at 2147254250 and would end at 2147581925,
// which is above INT_MAX. The upper limit must therefore not wrap to a negative number, and hi >=
// lo would catch that.
TEST(GameLevelCurve, HugeExperienceStaysInRange) {
  int lo = 0, hi = 0;
  int level = Game::FindMyLevel(INT_MAX, lo, hi);
  EXPECT_GT(level, 13000);
  EXPECT_LE(lo, INT_MAX);
  EXPECT_GE(hi, lo);
}

TEST(GameUIState, SetUIStateKeepsPreviousAndRaisesEveryTime) {
  std::vector<UIScreens> seen;
  auto sub = Game::onUIStateChangedEvent.Subscribe([&](UIScreens s) { seen.push_back(s); });
  Game::SetUIState(UIScreens::MainMenuScreen);
  Game::SetUIState(UIScreens::GameplayScreen);
  EXPECT_EQ(Game::prevUIScreen(), UIScreens::MainMenuScreen);
  // Setting the screen that is already shown is not skipped: the event is raised again and the
  // previous screen becomes GameplayScreen as well.
  Game::SetUIState(UIScreens::GameplayScreen);
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
  EXPECT_EQ(Game::prevUIScreen(), UIScreens::GameplayScreen);
  EXPECT_EQ(seen, (std::vector<UIScreens>{UIScreens::MainMenuScreen, UIScreens::GameplayScreen,
                                          UIScreens::GameplayScreen}));
  // Two calls are needed to clear the state, as the first one still leaves GameplayScreen behind
  // as the previous screen.
  Game::SetUIState(UIScreens::SplashScreen);
  Game::SetUIState(UIScreens::SplashScreen);
}

TEST(GameMode, SetGameModeDecidesOnlinePlay) {
  EXPECT_EQ(Game::SetGameMode(PlayModes::OnlinePrivate), PlayModes::OnlinePrivate);
  EXPECT_TRUE(Game::isOnlineGame());
  Game::SetGameMode(PlayModes::OnlineRandom);
  EXPECT_TRUE(Game::isOnlineGame());
  Game::SetGameMode(PlayModes::Offline);
  EXPECT_FALSE(Game::isOnlineGame());
  EXPECT_EQ(Game::playMode(), PlayModes::Offline);
}

}  // namespace

namespace {

struct LevelReport {
  int level;
  float normalized;
  bool rise;
  float xp, next;
};

// Experience 40, 60, 130, 130 gives levels 0, 1, 2, 2. A rise is reported when 130 first reaches
// level 2 and not when the same value is read again.
TEST(GameLevelCurve, GetPlayerLevelReportsEachRiseOnce) {
  int xp = 0;
  Game::playerXPSource = [&] { return xp; };
  Game::prevLevel = 0;
  std::vector<LevelReport> seen;
  auto record = [&](int l, float n, bool r, float x, float next) {
    seen.push_back({l, n, r, x, next});
  };
  for (int step : {40, 60, 130, 130}) {
    xp = step;
    Game::GetPlayerLevel(record);
  }
  // A null callback must be accepted and add no report, so the count below stays at four.
  Game::GetPlayerLevel(nullptr);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].level, 0);
  EXPECT_FALSE(seen[0].rise);
  EXPECT_EQ(seen[1].level, 1);
  EXPECT_FALSE(seen[1].rise);  // a stored 0 means unset: the first rise goes unreported
  EXPECT_EQ(seen[2].level, 2);
  EXPECT_TRUE(seen[2].rise);
  EXPECT_FALSE(seen[3].rise);
  EXPECT_FLOAT_EQ(seen[2].xp, 130);
  EXPECT_FLOAT_EQ(seen[2].next, 225);

  // Progress is measured inside the level, not from zero: 100 lies 50 points into level 1, which
  // runs from 50 to 125, hence 50/75.
  for (auto [at, normalized] : {std::pair{50, 0.0f}, std::pair{100, 50.0f / 75.0f}}) {
    xp = at;
    Game::GetPlayerLevel(record);
    EXPECT_NEAR(seen.back().normalized, normalized, 1e-6) << at;
  }
  // The hook captures the local xp by reference, so it must be removed before this function
  // returns.
  Game::playerXPSource = nullptr;
  Game::prevLevel = Game::curLevel = 0;
}

// Either signal is enough: the platform's reachability or the isConnentedToGoogle flag. Each is
// tried alone, after a check that both being false means no connection.
TEST(GameConnectivity, ProbeCountsWhenThePlatformSeesNoNetwork) {
  Game::networkReachability = [] { return false; };
  Game::isConnentedToGoogle = false;
  EXPECT_FALSE(Game::isConnectedToInternet());
  Game::isConnentedToGoogle = true;
  EXPECT_TRUE(Game::isConnectedToInternet());
  Game::isConnentedToGoogle = false;
  Game::networkReachability = [] { return true; };
  EXPECT_TRUE(Game::isConnectedToInternet());
  Game::networkReachability = nullptr;
}

}  // namespace

namespace {

TEST(GameLog, WritesTheMessageWithItsCallingSite) {
  platform::LogCapture log;
  // The level is lowered so that the capture also receives messages of low severity.
  platform::Log::SetMinimumLevel(platform::LogLevel::Debug);
  Game::Log("dealt", "CreateGame", 42);
  EXPECT_TRUE(log.Contains("\n\ndealt : => member name: CreateGame : => source line number: 42\n"));
  // No caller is passed here, so the name has to be filled in at the call site. GoogleTest puts
  // the body of a test in a method called TestBody.
  Game::Log("here");
  EXPECT_TRUE(log.Contains("member name: TestBody"));
}

}  // namespace
