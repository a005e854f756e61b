/*
 * Plays the menu's path from the offline button to the table: the tutorial offer, the resume
 * question when a save can be read, the seat chooser and the launch. A test builds an AtMainMenu,
 * presses through the controller's methods and lets time run between presses, so that dialogs and
 * windows have settled before they are checked. The outcome is read from the windows, the recorded
 * scenes and the static fields of Game, through which the choice reaches the table.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "match/VelmoraGameManager.h"

namespace menu::testing {
namespace {

// Good and Disabled both put a real save on disk; Disabled differs only in the feature switch.
enum class Save { None, Good, Unreadable, Disabled };

void Prepare(Save save) {
  if (save == Save::Good || save == Save::Disabled) {
    Velmora::VelmoraGameManager manager;
    Game::totalPlayers = 3;
    manager.CreateOfflineGame();
    manager.SaveOfflineGameToDisk();
    // The match must be gone from memory, so that a resume can rest only on the disk.
    manager.DestroyGameInstance();
  }
  if (save == Save::Unreadable) {
    Velmora::Port<Velmora::SaveStore>::Get().Save(Velmora::OfflineSave::kKey, "{not a match");
  }
  Game::useSaveGameFeature = save != Save::Disabled;
}

TEST(OfflineLaunch, ResumeOrNewFollowsTheSave) {
  struct Case {
    const char* name;
    Save save;
    bool asks;
  };
  const Case cases[] = {{"good", Save::Good, true},
                        {"missing", Save::None, false},
                        {"unreadable", Save::Unreadable, false},
                        {"switched off", Save::Disabled, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AtMainMenu f;
    Prepare(c.save);
    // The unreadable case expects false, so finding a save under the key is not enough: its
    // content has to be read.
    EXPECT_EQ(IntroScreenUIController::SavedGameAvailable(), c.asks);
    f.m().PlayOfflineGame();
    f.Run(1);
    EXPECT_EQ(f.DialogBody(), c.asks ? f.Text(LKeys::DOYOUWANTLOADTHEGAME) : "");
    EXPECT_EQ(f.Showing(UIWindows::CardsCountSelectorWindow), !c.asks);
    // A static switch: left off, it would carry over into the tests that run after this one.
    Game::useSaveGameFeature = true;
  }
}

TEST(OfflineLaunch, ResumingSetsBothTheRestoreAndTheNewGameFlags) {
  AtMainMenu f;
  Prepare(Save::Good);
  f.m().PlayOfflineGame();
  f.Run(0.6);
  f.Answer(true);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  f.Run(1);
  EXPECT_EQ(f.loadedScenes,
            (std::vector<std::string>{Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}));
  // isNewGame is true for a fresh match as well; saveLoadedGame is what tells the two apart.
  EXPECT_TRUE(Game::saveLoadedGame);
  EXPECT_TRUE(Game::isNewGame);
  EXPECT_EQ(Game::playMode(), PlayModes::Offline);
}

TEST(OfflineLaunch, NewGameOrCancelFromTheResumeQuestion) {
  for (bool cancel : {false, true}) {
    AtMainMenu f;
    Prepare(Save::Good);
    f.m().PlayOfflineGame();
    f.Run(0.6);
    // Answer(false, false) chooses a new game and goes on to the chooser; Answer(false, true)
    // dismisses the question and stays.
    f.Answer(false, cancel);
    f.Run(0.6);
    EXPECT_EQ(f.Showing(UIWindows::CardsCountSelectorWindow), !cancel);
    EXPECT_TRUE(f.loadedScenes.empty());
  }
}

TEST(OfflineLaunch, TheCountChooserMarksTheCountsNotChosen) {
  struct Case {
    float count;
    bool two, three, four;  // overlays showing
  };
  // The overlay is off only for the chosen count: choosing 3 gives two on, three off, four on.
  const Case cases[] = {{2, false, true, true}, {3, true, false, true}, {4, true, true, false}};
  AtMainMenu f;
  f.m().PlayOfflineGame();
  f.Run(1);
  // A new offline match starts at four seats.
  EXPECT_EQ(f.m().choice().totalPlayers, 4);
  EXPECT_FALSE(f.m().fourPlayerSelectionDisabledState->activeSelf());
  EXPECT_FALSE(f.m().useMPTimerPanel->activeSelf());
  for (const auto& c : cases) {
    f.m().SelectPrivateRoomPlayersCount(c.count);
    EXPECT_EQ(f.m().choice().totalPlayers, static_cast<int>(c.count));
    EXPECT_EQ(f.m().twoPlayerSelectionDisabledState->activeSelf(), c.two);
    EXPECT_EQ(f.m().threePlayerSelectionDisabledState->activeSelf(), c.three);
    EXPECT_EQ(f.m().fourPlayerSelectionDisabledState->activeSelf(), c.four);
  }
  // A count no match can have is refused.
  f.m().SelectPrivateRoomPlayersCount(5);
  // 5 and 1 lie just outside the range 2 to 4, so the 4 from the last case stays.
  f.m().SelectPlayersCount(1);
  EXPECT_EQ(f.m().choice().totalPlayers, 4);
}

TEST(OfflineLaunch, PlayLoadsTheTableOnceWithTheChoice) {
  AtMainMenu f;
  Game::totalPlayers = 9;  // nothing reaches the hub before the launch
  f.m().PlayOfflineGame();
  f.Run(1);
  f.m().SelectPrivateRoomPlayersCount(2);
  // The choice stays in the controller until the launch copies it to the hub, so the 9 is still
  // there.
  EXPECT_EQ(Game::totalPlayers, 9);
  f.m().CretePrivateGameAfterPlayerCountSelection();
  // The second press falls while the launch is under way; one pair of scenes in all must result.
  f.m().CretePrivateGameAfterPlayerCountSelection();
  f.Run(0.6);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  f.m().LoadGameSceneAfter(0.5);  // a press that comes late does nothing more
  f.Run(1);
  EXPECT_EQ(f.loadedScenes,
            (std::vector<std::string>{Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}));
  EXPECT_EQ(Game::totalPlayers, 2);
  EXPECT_EQ(Game::playMode(), PlayModes::Offline);
  EXPECT_TRUE(Game::isNewGame);
  EXPECT_FALSE(Game::saveLoadedGame);
}

TEST(OfflineLaunch, ClosingTheChooserOfAnOfflineMatchReturnsToTheMenu) {
  AtMainMenu f;
  Game::acceptingInvite = true;
  f.m().PlayOfflineGame();
  f.Run(1);
  f.m().CloseSelectCardsWindow();
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::CardsCountSelectorWindow));
  EXPECT_FALSE(f.Showing(UIWindows::SelectBetAmountWindow));
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  EXPECT_FALSE(Game::acceptingInvite);
  EXPECT_TRUE(f.loadedScenes.empty());
}

TEST(OfflineLaunch, TheTutorialIsOfferedUntilTakenOrSkipped) {
  AtMainMenu f;
  PlayerPreference::didShowTutorial(false);
  f.m().PlayOfflineGame();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::LEARNTOPLAY));
  f.Answer(false);  // skip
  EXPECT_TRUE(PlayerPreference::didShowTutorial());
  EXPECT_FALSE(Game::showingTutorial);
  // Skipping ends this press; the next one reaches the chooser.
  EXPECT_FALSE(f.Showing(UIWindows::CardsCountSelectorWindow));
  f.m().PlayOfflineGame();
  f.Run(1);
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
}

TEST(OfflineLaunch, TheTutorialStartsWithTheChooserAndItsFirstHint) {
  AtMainMenu f;
  PlayerPreference::didShowTutorial(false);
  f.m().PlayOfflineGame();
  f.Run(0.6);
  f.Answer(true);
  EXPECT_TRUE(Game::showingTutorial);
  EXPECT_EQ(Game::tutorialStep, 0);
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
  f.Run(1.5);
  platform::CanvasGroup* hint = f.m()._tutorialScreens[0];
  EXPECT_TRUE(f.m().tutorialCanvas->activeSelf());
  EXPECT_TRUE(hint->sceneObject()->activeSelf());
  EXPECT_FLOAT_EQ(hint->alpha, 1);
  f.m().CloseSelectCardsWindow();
  f.Run(1);
  EXPECT_FALSE(hint->sceneObject()->activeSelf());
}

}  // namespace
}  // namespace menu::testing
