#include "TableFixture.h"
#include "core/StartUp.h"
#include "table/GameSceneUIController.h"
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
    UIPhaseCompleteTable::showingPanel = false;
    Game::_playMode = PlayModes::Offline;
    Game::totalPlayers = seats;
    engine.scenes->LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single);
    engine.scenes->LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive);
    Frames(3);
  }
  GameSceneUIController& controller() { return *GameManager::instance->gameSceneUIController; }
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
  EXPECT_EQ(match().currentPlayerIndex(), -1);
  Frames(30 * 10);
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
  EXPECT_EQ(match().currentPlayerIndex(), 0) << "the first turn follows the close";
  Frames(40);
  EXPECT_FALSE(coverShown());
  EXPECT_FALSE(panel.sceneObject()->activeInHierarchy());
}

}  // namespace
}  // namespace Velmora::Testing
