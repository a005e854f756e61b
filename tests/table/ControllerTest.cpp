/*
 * Runs the table's controller through its screens: pause, windows, dialogs, the game-over
 * countdown and the ways out to the menu. The fixture offers an offline and an online start, and
 * the tests then move simulated time with RunFor and look at the current screen, the labels and
 * the recorded scene loads. Much of the behaviour is timing, so the waits are part of what is
 * tested: several sit just before and just after the moment something must happen. Room state is
 * set by hand to play the part of the other players.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HudFixture.h"
#include "table/UIPhaseCompleteTable.h"
#include "ui/DialogBox.h"
#include "ui/UILocalization.h"

namespace Velmora::Testing {
namespace {

class ControllerTest : public ::testing::Test, public HudFixture {
 protected:
  // The scene started, an offline match dealt and its phase panel closed.
  void StartPlaying(int seats = 2) {
    StartHud();
    RunFor(0.5);
    StartOffline(seats);
    // Long enough for the deal and the phase panel to pass; with the panel still up, a back press
    // could be swallowed.
    RunFor(11.2);
  }
  // An online match on the table: the room has sent its first events.
  void StartPlayingOnline(PlayModes mode = PlayModes::OnlineRandom) {
    Game::_playMode = mode;  // the menu's choice, read when the scene starts
    StartHud();
    RunFor(0.5);
    StartOnline(4, mode, 100);
    room.lastEvent = 7;
    DialogBox::HideLoadingScreen();
    RunFor(1.1);
  }
  UIScreens screen() const { return Game::uiScreen(); }
  std::size_t Loads(const std::string& name) const {
    // Counts exact scene names, so a test can tell a single load from a repeated one.
    return static_cast<std::size_t>(std::count(sceneLoads.begin(), sceneLoads.end(), name));
  }
};

struct BackCase {
  const char* name;
  // Runs once the match is in play, before the back key is pressed.
  std::function<void(ControllerTest&)> setUp;
  UIScreens screenAfter;
  bool dialogAfter;
  bool windowAfter;
};

class BackKeyTest : public ControllerTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, InnermostFirst) {
  const BackCase& c = GetParam();
  StartPlaying();
  c.setUp(*this);
  // The waits on both sides of the press let transitions finish, because a press in the middle of
  // one is dropped.
  RunFor(1);
  PressBack();
  RunFor(1);
  EXPECT_EQ(screen(), c.screenAfter);
  EXPECT_EQ(DialogBox::showingDialog(), c.dialogAfter);
  EXPECT_EQ(controller->IsAnyWindowOpen(), c.windowAfter);
}

// One press undoes one layer: with a window or dialog open it closes that and leaves the gameplay
// screen, without pausing as well. Game over is the one case that ends with a dialog showing. The
// case name becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKeyTest,
    ::testing::Values(
        BackCase{"GameplayPauses", [](ControllerTest&) {}, UIScreens::PauseScreen, false, false},
        BackCase{"PauseResumes", [](ControllerTest& t) { t.controller->TogglePauseScreen(); },
                 UIScreens::GameplayScreen, false, false},
        BackCase{"AWindowOnlyCloses",
                 [](ControllerTest& t) { t.controller->ShowGameRulesWindow(); },
                 UIScreens::GameplayScreen, false, false},
        BackCase{"ADialogOnlyCloses", [](ControllerTest& t) { t.controller->QuitGame(); },
                 UIScreens::GameplayScreen, false, false},
        BackCase{"GameOverAsksToQuit",
                 [](ControllerTest& t) { t.controller->ShowGameOverScreen(); },
                 UIScreens::GameOverScreen, true, false},
        BackCase{"OfflineLoadingScreenKeepsIt",
                 [](ControllerTest&) { DialogBox::ShowLoadingScreen("wait"); },
                 UIScreens::GameplayScreen, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, OnlineTheBackKeyWaitsForThePanelAndTheMatch) {
  StartPlayingOnline();
  controller->ShowPhaseCompletePanel(false);
  RunFor(0.5);
  PressBack();
  RunFor(1);
  EXPECT_EQ(screen(), UIScreens::GameplayScreen) << "nothing while the panel shows";

  // The panel closes by itself in this time, leaving the loading screen as the one thing that can
  // hold the back key.
  RunFor(10);
  DialogBox::ShowLoadingScreen("wait");
  PressBack();
  RunFor(1);
  EXPECT_EQ(screen(), UIScreens::GameplayScreen) << "the match has begun: the wait stays";
  EXPECT_TRUE(DialogBox::showingLoadingScreen());

  // With no event from the room, one press does two things: it hides the loading screen and opens
  // the pause screen.
  room.lastEvent = 0;  // nothing from the room yet: the player may leave the wait
  PressBack();
  RunFor(1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(screen(), UIScreens::PauseScreen);
}

TEST_F(ControllerTest, PauseAndResumeAlternateAndAPressDuringATransitionIsDropped) {
  StartPlaying();
  controller->TogglePauseScreen();
  // A single frame keeps the first transition running. Were the second press queued instead of
  // dropped, the game would be back on the gameplay screen a second later.
  Frame();
  controller->TogglePauseScreen();  // mid-transition
  RunFor(1);
  EXPECT_EQ(screen(), UIScreens::PauseScreen);
  EXPECT_TRUE(controller->gamePaused());
  controller->TogglePauseScreen();
  RunFor(1);
  EXPECT_EQ(screen(), UIScreens::GameplayScreen);
  EXPECT_FALSE(controller->gamePaused());
}

TEST_F(ControllerTest, TheSoundSwitchesShowTheirPreference) {
  StartPlaying();
  controller->TogglePauseScreen();
  RunFor(1);
  EXPECT_TRUE(controller->toggleMusicTickMark->activeSelf());
  // No time passes before the checks, so the preference and its tick mark must change within the
  // call itself.
  controller->ToggleMusic();
  EXPECT_FALSE(soundResources.music);
  EXPECT_FALSE(controller->toggleMusicTickMark->activeSelf());
  EXPECT_TRUE(controller->toggleSFXTickMark->activeSelf());
  controller->ToggleSFX();
  EXPECT_FALSE(controller->toggleSFXTickMark->activeSelf());
}

TEST_F(ControllerTest, QuitAsksFirstAndLoadsTheMenuOnce) {
  StartPlaying();
  controller->QuitGame();
  RunFor(1);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, OvraUiFramework::UILocalization::text(LKeys::QUITCONFIRMATION));
  dialog().OnButtonNo();
  RunFor(1);
  EXPECT_NE(manager.gameInstance(), nullptr) << "no keeps the match";

  controller->QuitGame();
  RunFor(1);
  dialog().OnButtonYes();
  RunFor(0.5);
  // Comes while the quit is still under way. It must not start a second one, which the single menu
  // load at the end confirms.
  controller->DoQuit();  // pressed again
  EXPECT_EQ(manager.gameInstance(), nullptr);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  RunFor(2);
  EXPECT_EQ(Loads(Game::INTROSCENENAME), 1u);
}

TEST_F(ControllerTest, TheNextMatchStartsAfterAnElevenSecondCountdown) {
  StartPlaying();
  // Set so that the game-over screen has something to clear; the check after the countdown would
  // otherwise pass by itself.
  Game::isNewGame = true;
  // Drops the sounds of the deal and play, so the ticks counted below belong to the countdown.
  sfx.shots.clear();
  controller->ShowGameOverScreen();
  const auto label = [&] { return controller->gameRestartCountdownLabel->text; };
  const std::string prefix = OvraUiFramework::UILocalization::text(LKeys::NEWGAMESTARTSIN) + " ";
  for (int left = 11; left >= 1; --left) {
    // The label shows 11 at once, so the first step needs only a moment and the others a full
    // second. The loop ends about 10 s in; 1.9 s more reaches 11.9 s with no load, and another 0.2
    // s passes the 12 s mark.
    RunFor(left == 11 ? 0.01 : 1);
    EXPECT_EQ(label(), prefix + std::to_string(left) + "...");
  }
  EXPECT_EQ(Ticks().size(), 11u);
  EXPECT_FALSE(Game::isNewGame);
  RunFor(1.9);
  EXPECT_TRUE(sceneLoads.empty());
  EXPECT_EQ(manager.gameInstance(), nullptr) << "the match goes before the reload";
  RunFor(0.2);  // about 12 s after the game-over screen opened
  // The order matters here: the game scene is loaded first, then its HUD.
  EXPECT_EQ(sceneLoads, (std::vector<std::string>{Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}));
}

struct AwayCase {
  double away;
  bool toMenu;
};

class GameOverAwayTest : public ControllerTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(GameOverAwayTest, TooLongAwayOnTheGameOverScreenGoesToTheMenu) {
  StartPlayingOnline();
  controller->ShowGameOverScreen();
  RunFor(1);
  controller->OnAppPause(true);
  RunFor(GetParam().away);
  controller->OnAppPause(false);
  Frame();
  if (GetParam().toMenu) {
    EXPECT_EQ(Loads(Game::INTROSCENENAME), 1u);
    return;
  }
  // Whole seconds away are taken off the countdown: after 7.2 s it reads 11 + 1 - 7 = 5, after 2.0
  // s it reads 10.
  EXPECT_EQ(controller->gameOverCountDownTime(), 11 + 1 - static_cast<int>(GetParam().away));
  // Covers the longer remainder: with 1 s before the pause and 2 s away, about 9 s of the 12 are
  // left.
  RunFor(9.5);
  EXPECT_EQ(Loads(Game::GAMESCENENAME), 1u);
}

// The limit lies between the first two cases: 7.2 s away keeps the countdown going, 8.0 s leads to
// the menu.
INSTANTIATE_TEST_SUITE_P(Cases, GameOverAwayTest,
                         ::testing::Values(AwayCase{7.2, false}, AwayCase{8.0, true},
                                           AwayCase{2.0, false}));

TEST_F(ControllerTest, OfflineAnyTimeAwayOnTheGameOverScreenGoesToTheMenu) {
  StartPlaying();
  room.inRoom = false;
  controller->ShowGameOverScreen();
  RunFor(1);
  controller->OnAppPause(true);
  // One second is enough here, while online even 7.2 s away keeps the player on the screen.
  RunFor(1);
  controller->OnAppPause(false);
  Frame();
  EXPECT_EQ(Loads(Game::INTROSCENENAME), 1u);
}

TEST_F(ControllerTest, APrivateRoomShortOfPlayersEndsInTheMenu) {
  StartPlayingOnline(PlayModes::OnlinePrivate);
  // One short of the four seats. The menu then loads about 5 s after the screen opens, well before
  // the usual 12 s.
  room.activePlayers = 3;
  controller->ShowGameOverScreen();
  RunFor(4.9);
  EXPECT_TRUE(sceneLoads.empty());
  RunFor(0.2);
  EXPECT_EQ(Loads(Game::INTROSCENENAME), 1u);
}

TEST_F(ControllerTest, ALeaverDuringThePrivateCountdownEndsIt) {
  StartPlayingOnline(PlayModes::OnlinePrivate);
  controller->ShowGameOverScreen();
  RunFor(3);
  // Lowered before the callback, so the room already reads short when the controller hears of the
  // leaver. The menu must load within the next 2.1 s and the next match must not.
  room.activePlayers = 3;
  controller->OnPhotonPlayerLeftTheRoom(manager.gameInstance()->players()[1].get());
  RunFor(2.1);
  EXPECT_EQ(Loads(Game::INTROSCENENAME), 1u);
  EXPECT_EQ(Loads(Game::GAMESCENENAME), 0u);
}

TEST_F(ControllerTest, StartCreditsOncePerMatch) {
  StartHud();
  // The credit comes about a second after the start: nothing at 0.9 s, 100 xp at 1.1 s.
  RunFor(0.9);
  EXPECT_EQ(profile.xp, 0);
  RunFor(0.2);
  EXPECT_EQ(profile.xp, 100);
  EXPECT_EQ(profile.gamesPlayed, 1);
  EXPECT_EQ(profile.achievements["play1game"], 1);
  EXPECT_EQ(profile.achievements["play50games"], 1);

  Game::rejoinedGameAfterDisconnection = true;  // the scene reloads for a rejoin
  // Calling InitApp again plays the part of a scene reload. Either flag, rejoin or restored save,
  // holds the credit back, so each is cleared before the next step is tried.
  controller->InitApp();
  RunFor(1.5);
  EXPECT_EQ(profile.xp, 100);

  Game::rejoinedGameAfterDisconnection = false;
  Game::saveLoadedGame = true;  // a restored match was credited when it began
  controller->InitApp();
  RunFor(1.5);
  EXPECT_EQ(profile.xp, 100);
  EXPECT_EQ(profile.gamesPlayed, 1);

  Game::saveLoadedGame = false;  // the next match
  controller->InitApp();
  RunFor(1.5);
  EXPECT_EQ(profile.xp, 200);
  EXPECT_EQ(profile.gamesPlayed, 2);
}

TEST_F(ControllerTest, TheCoinsCountUpAndThePingShowsOnlineInDevelopmentBuilds) {
  StartPlayingOnline();
  EXPECT_EQ(controller->gamePlayScreenCoinsLabel->text, "1000");
  // Passes the old and the new total. The label takes between 0.6 s and 1.2 s to count from 1000
  // to 1400, so the first reading must fall strictly between them.
  profile.onPlayerCoinsUpdatedEvent.Invoke(1000, 1400);
  RunFor(0.6);
  const int midway = std::stoi(controller->gamePlayScreenCoinsLabel->text);
  EXPECT_GT(midway, 1000);
  EXPECT_LT(midway, 1400);
  RunFor(0.6);
  EXPECT_EQ(controller->gamePlayScreenCoinsLabel->text, "1400");

  EXPECT_TRUE(controller->chatButton->activeSelf());
  // Compared with the flag itself, so the check holds whichever value the build gives it.
  EXPECT_EQ(controller->pingLabel->sceneObject()->activeSelf(), controller->developmentBuild);
  controller->developmentBuild = true;
  room.onPhotonPingBroadcastEvent.Invoke(87);
  EXPECT_EQ(controller->pingLabel->text,
            OvraUiFramework::UILocalization::text(LKeys::PING) + ": 87ms");
}

TEST_F(ControllerTest, ThePhasePanelTakesThePlaceOfThePauseScreen) {
  StartPlaying();
  controller->TogglePauseScreen();
  RunFor(1);
  // Opened on top of the pause screen, the panel must also lift the pause, or the game would stay
  // halted behind it.
  controller->ShowPhaseCompletePanel(true);
  RunFor(1);
  EXPECT_EQ(screen(), UIScreens::GameplayScreen);
  EXPECT_FALSE(controller->gamePaused());
  EXPECT_TRUE(UIPhaseCompleteTable::showingPanel);
}

}  // namespace
}  // namespace Velmora::Testing
