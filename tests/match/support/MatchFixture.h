#pragma once

#include <gtest/gtest.h>

#include "Fakes.h"
#include "HeadlessMatch.h"
#include "PlayerAccess.h"
#include "core/Game.h"
#include "match/GameRules.h"

namespace Velmora::Testing {

// Computer seats that wait for the test instead of playing.
class IdleComputer : public ComputerTurnPort {
 public:
  int turns = 0;
  platform::Task<> PlayTurn(Player&, float, platform::CancellationToken) override {
    ++turns;
    co_return;
  }
};

// A match under a test's hand: ports faked, statics reset, clock at 0.
class MatchFixture : public ::testing::Test {
 protected:
  MatchFixture() { ResetGameStatics(); }
  ~MatchFixture() override {
    manager.DestroyGameInstance();
    ResetGameStatics();
  }

  // An offline match of `seats`: seat 0 the local human, the rest idle computers.
  VelmoraGame& StartOffline(int seats) {
    Game::totalPlayers = seats;
    manager.CreateOfflineGame();
    return *manager.gameInstance();
  }

  // An online match built the way a received one arrives: seat 0 is this device's human.
  VelmoraGame& StartOnline(int seats, bool master = true) {
    Game::_playMode = PlayModes::OnlineRandom;
    room.master = master;
    room.localActor = 1;
    auto game = std::make_shared<VelmoraGame>(seats, PlayModes::OnlineRandom, false, 1, true);
    for (int id = 0; id < seats; ++id) {
      PlayerAccess::players(*game)[static_cast<std::size_t>(id)] = std::make_shared<Player>(
          id == 0 ? PlayerType::LocalPlayer : PlayerType::Opponent, id, false, 100);
    }
    game->MoveCardToDiscardPile(game->GetTopCardFromDeck(true));
    for (const PlayerPtr& seat : game->players()) {
      seat->AddCardsToHand(game->deck->GetRandomCards(VelmoraGame::HANDCARDSSIZE),
                           CardDragSourceType::Deck, false);
    }
    manager.CreateLoadedGame(game);
    return *manager.gameInstance();
  }

  double Now() { return rt->clock.unscaledTime(); }
  void Advance(double s) { rt->scheduler.Advance(s); }

  platform::ScopedRuntime rt{7};
  RecordingTable table;
  RecordingSound sound;
  RecordingRoom room;
  IdleComputer computer;
  RecordingScene scene;
  MemorySaveStore saves;
  ScopedPort<TableView> tablePort{table};
  ScopedPort<SoundPort> soundPort{sound};
  ScopedPort<RoomPort> roomPort{room};
  ScopedPort<ComputerTurnPort> computerPort{computer};
  ScopedPort<SceneControllerPort> scenePort{scene};
  ScopedPort<SaveStore> savePort{saves};
  VelmoraGameManager manager;
};

}  // namespace Velmora::Testing
