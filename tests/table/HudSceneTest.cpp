/*
 * Loads the table scene and its HUD scene together and checks that they work as one. `OpenWithHud`
 * creates the manager, sets the shared mode and seat count and loads both scenes; the tests then
 * run frames and read the panel, the table's cover and the match. One test follows the phase panel
 * to the first turn, the other goes from a game over to the next dealt match.
 */
#include "TableFixture.h"
#include "core/StartUp.h"
#include "match/PlayerProfilePort.h"
#include "table/GameSceneUIController.h"
#include "table/UIGameOverPanel.h"
#include "table/UIPhaseCompleteTable.h"

namespace Velmora::Testing {
namespace {

// The real game scene with its HUD scene on top, as the game loads them.
class HudScene : public TableFixture {
 protected:
  void OpenWithHud(int seats) {
    engine.scenes->BeginBatch();
    platform::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    engine.scenes->EndBatch();
    // These statics outlive a scene, so they are set before the loads, which carry no seat count
    // or mode of their own.
    UIPhaseCompleteTable::showingPanel = false;
    Game::_playMode = PlayModes::Offline;
    Game::totalPlayers = seats;
    engine.scenes->LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single);
    engine.scenes->LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive);
    Frames(3);
  }
  GameSceneUIController& controller() { return *GameManager::instance->gameSceneUIController; }
  // Counts the matches the profile is told were started.
  class Starts : public PlayerProfilePort {
   public:
    int games = 0;
    void AddGamePlayed() override { ++games; }
  };
  Starts starts;
  // Declared after `starts` and so destroyed before it: the port is released while the counter
  // still exists.
  ScopedPort<PlayerProfilePort> startsPort{starts};
  bool coverShown() { return table()._semiTransparentBlackScreen->sceneObject()->activeSelf(); }
};

TEST_F(HudScene, ThePanelDimsTheTableAndItsCloseStartsTheFirstTurn) {
  OpenWithHud(4);
  ASSERT_NE(GameManager::instance->gameSceneUIController, nullptr);
  Frames(30);  // the match is made half a second in, the panel 0.3 s later
  UIPhaseCompleteTable& panel = *controller().UIPhaseCompleteTable();
  ASSERT_TRUE(panel.sceneObject()->activeInHierarchy());
  EXPECT_TRUE(UIPhaseCompleteTable::showingPanel);
  EXPECT_TRUE(coverShown());
  // An index of -1 means no seat has the turn yet; the open panel holds it back.
  EXPECT_EQ(match().currentPlayerIndex(), -1);
  // At 30 frames a second this reaches about 11 s. The panel opened near 0.8 s and counts ten, so
  // it closes near 10.8 s and the turn starts a tenth later.
  Frames(30 * 10);
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
  EXPECT_EQ(match().currentPlayerIndex(), 0) << "the first turn follows the close";
  Frames(40);
  EXPECT_FALSE(coverShown());
  EXPECT_FALSE(panel.sceneObject()->activeInHierarchy());
}

TEST_F(HudScene, AfterTheGameOverTheCountdownReloadsBothScenesForTheNextMatch) {
  OpenWithHud(2);
  Frames(30 * 12);  // the first turn has begun
  ASSERT_EQ(starts.games, 1);
  VelmoraGame* first = &match();
  // Seat 0 is put on a late phase so that it ranks first here. The next match must then show it
  // back on the first phase, which proves that nothing was carried over.
  PlayerAccess::SetPhase(*first->players()[0], GamePhases::SetOfFiveAndSetOfThree);
  first->GameOver();
  Frames(30);
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameOverScreen);
  EXPECT_EQ(controller().uiGameOverPanel->players[0]->standingLabel->text, "1st");
  Frames(30 * 11);  // "New game starts in 1..."
  Frames(30 * 2);
  ASSERT_NE(TableManager::instance, nullptr);
  ASSERT_NE(GameManager::instance->gameSceneUIController, nullptr);
  Frames(30);
  ASSERT_NE(manager().gameManager().gameInstance(), nullptr) << "the next match is dealt";
  EXPECT_EQ(match().players()[0]->currentGamePhase(), GamePhases::TwoSetsOfThree);
  EXPECT_TRUE(UIPhaseCompleteTable::showingPanel) << "its phase panel counts down";
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
  EXPECT_EQ(starts.games, 2) << "a new match is a new game played";
}

}  // namespace
}  // namespace Velmora::Testing
