// The game scene's HUD on a felt background, played headless on the virtual clock through a
// match whose seats wait, and written to one PNG per panel: the phase progress, the pause screen,
// the rules, the table chat, the standings of an online win, and the bet panel.
// Usage: velmora-hud --pictures DIR [--width W --height H]
#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "PlayerAccess.h"
#include "common/PictureCanvas.h"
#include "common/PictureOptions.h"
#include "common/PictureStage.h"
#include "core/Game.h"
#include "match/PlayerProfilePort.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "platform/storage/PreferencesStore.h"
#include "table/ChatText.h"
#include "table/GameSceneHud.h"
#include "table/GameSceneUIController.h"
#include "table/UIBetSelectionPanel.h"
#include "table/UIChat.h"
#include "ui/DialogBox.h"

namespace {

using namespace Velmora;

// Computer seats that never move, so each picture shows one moment.
class Waiting : public ComputerTurnPort {
 public:
  platform::Task<> PlayTurn(Player&, float, platform::CancellationToken) override { co_return; }
};

// Shows the profile the standings credit.
class ShownProfile : public PlayerProfilePort {
 public:
  int TotalCoins() override { return 2450; }
};

class Pictures : tools::PictureStage {
 public:
  explicit Pictures(const tools::PictureOptions& o) : PictureStage(o, 3) {}

  bool Run();

 private:
  void Build();
  void OnlineMatch(const std::vector<int>& phases);
  bool ChatShot();

  Waiting _waiting;
  ShownProfile _profile;
  ScopedPort<ComputerTurnPort> _turns{_waiting};
  ScopedPort<PlayerProfilePort> _profiles{_profile};
  // This device is the room's first actor.
  Testing::RecordingRoom _room;
  ScopedPort<RoomPort> _rooms{_room};
  VelmoraGameManager _manager;
  GameSceneUIController* _controller = nullptr;
  UIBetSelectionPanel* _bet = nullptr;
};

void Pictures::Build() {
  auto& scenes = *engine.scenes;
  scenes.BeginBatch();
  tools::FeltBackdrop();
  auto* canvas = tools::ScaledCanvas("Canvas");
  _bet = BuildBetSelectionPanel(tools::ScaledCanvas("Menu", 5));
  _bet->sceneObject()->SetActive(false);
  tools::DialogCanvas();
  scenes.EndBatch();
  _controller = BuildGameSceneUI(canvas);
}

void Pictures::OnlineMatch(const std::vector<int>& phases) {
  const int seats = static_cast<int>(phases.size());
  Game::_playMode = PlayModes::OnlineRandom;
  Game::totalPlayers = seats;
  auto game = std::make_shared<VelmoraGame>(seats, PlayModes::OnlineRandom, false, 1, true);
  const char* names[] = {"You", "Marguerite", "Tobias", "Ines"};
  for (int id = 0; id < seats; ++id) {
    auto seat = std::make_shared<Player>(id == 0 ? PlayerType::LocalPlayer : PlayerType::Opponent,
                                         id, false, 250);
    seat->CreatePlayerProfile(PlayerProfileCC(names[id], "pf-" + std::to_string(id), id, "", 0),
                              false);
    Testing::PlayerAccess::SetPhase(*seat, static_cast<GamePhases>(phases[id]));
    Testing::PlayerAccess::players(*game)[static_cast<std::size_t>(id)] = std::move(seat);
  }
  _manager.CreateLoadedGame(game);
}

// A few lines from the others, a smiley, the player's own answer and what he is typing.
bool Pictures::ChatShot() {
  Step(0.5);
  Game::onMessageRecievedEvent.Invoke("pf-1", "Good luck!");
  Game::onMessageRecievedEvent.Invoke(
      "pf-2", ChatText::FreeTextMessage("Tobias", "Who keeps all the skips? <b>Not me</b>"));
  Game::onMessageRecievedEvent.Invoke("pf-3", ChatText::SmileyMessage(1));
  _controller->ShowChatWindow();
  Step(0.8);
  auto* popup = _controller->sceneObject()->GetComponent<UIChatPopup>();
  popup->SubmitMessage("Thanks, you too!");
  Game::onMessageRecievedEvent.Invoke("pf-1", ChatText::SmileyMessage(4));
  popup->inputField->SetText("Two more phases to go");
  Step(0.3);
  return Shot("chat");
}

bool Pictures::Run() {
  Build();
  Step(0.6);
  Game::totalPlayers = 4;
  _manager.CreateOfflineGame();
  DialogBox::HideLoadingScreen();
  const auto& seats = _manager.gameInstance()->players();
  const int phases[] = {3, 0, 6, 8};
  for (int i = 0; i < 4; ++i)
    Testing::PlayerAccess::SetPhase(*seats[static_cast<std::size_t>(i)],
                                    static_cast<GamePhases>(phases[i]));
  Step(3.0);
  bool ok = Shot("phase-panel");
  Step(9);
  _controller->TogglePauseScreen();
  Step(1);
  ok = Shot("pause") && ok;
  _controller->ShowGameRulesWindow();
  Step(1);
  ok = Shot("rules") && ok;
  _controller->HideAllWindows(true);
  _controller->TogglePauseScreen();
  Step(1);
  _manager.DestroyGameInstance();
  OnlineMatch({2, 1, 3, 0});
  ok = ChatShot() && ok;
  _controller->HideAllWindows(true);
  Step(0.6);
  _manager.DestroyGameInstance();
  OnlineMatch({9, 6, 7, 2});
  _controller->ShowGameOverScreen();
  Step(2.5);
  ok = Shot("game-over-win") && ok;
  // The bet panel belongs to the menu's window: the table's HUD is gone by then.
  _controller->sceneObject()->SetActive(false);
  _bet->sceneObject()->SetActive(true);
  Step(0.3);
  for (int i = 0; i < 4; ++i) {
    Step(0.15);
    _bet->IncreaseBet();
  }
  Step(0.3);
  ok = Shot("bet") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  tools::PictureOptions options;
  if (!tools::ParsePictureOptions(argc, argv, options)) return tools::PictureUsage("velmora-hud");
  platform::storage::PreferencesStore::ResetShared("");
  Pictures pictures(options);
  return pictures.Run() ? 0 : 1;
}
