#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Fakes.h"
#include "HeadlessMatch.h"
#include "PlayerAccess.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/StartUp.h"
#include "match/PlayerProfilePort.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "table/GameSceneHud.h"
#include "table/GameSceneUIController.h"
#include "ui/Dialog.h"
#include "ui/FakeSound.h"
#include "ui/TransitionLock.h"

namespace Velmora::Testing {

// What the game scene credits to the player, counted.
class RecordingProfile : public PlayerProfilePort {
 public:
  int coins = 1000;
  int coinCredits = 0;
  int coinsAdded = 0;
  int xp = 0;
  int wins = 0;
  int gamesPlayed = 0;
  std::map<std::string, int> achievements;

  int TotalCoins() override { return coins; }
  void AddCoins(int amount) override {
    ++coinCredits;
    coinsAdded += amount;
    coins += amount;
  }
  void UpdatePlayerXP(int amount, bool increase) override { xp += increase ? amount : -amount; }
  void AddWin() override { ++wins; }
  void AddGamePlayed() override { ++gamesPlayed; }
  void IncrementAchievement(const std::string& id, int count) override {
    achievements[id] += count;
  }
};

// A room that answers what the game scene asks of it.
class HudRoom : public RecordingRoom {
 public:
  bool inRoom = true;
  int lastEvent = 0;
  int activePlayers = 4;
  int disconnects = 0;
  std::vector<std::string> chat;
  std::function<void()> onChat;
  bool InRoom() const override { return inRoom; }
  void SendMessageToRoomChat(const std::string& message) override {
    if (onChat) onChat();
    chat.push_back(message);
  }
  int LastReceivedEvent() const override { return lastEvent; }
  int TotalActivePlayers() const override { return activePlayers; }
  void DisconnectFromPhoton(bool) override {
    ++disconnects;
    inRoom = false;
  }
};

// The dialog overlay as the match reaches it, as the table installs it in the game.
class OverlayDialogs : public DialogPort {
 public:
  void ShowToastMessage(std::string_view text, float seconds) override;
  void HideLoadingScreen() override;
};

// The game scene's HUD on a headless engine with a match manager whose ports are fakes; the
// match itself is started by each test. Frames are 1/32 s, exact in binary.
class HudFixture {
 public:
  static constexpr double kFrame = 1.0 / 32;

  HudFixture();
  ~HudFixture();

  double Now() const { return platform::CurrentClock().time(); }
  void Frame() { engine.Step(kFrame); }
  // Runs whole frames until `seconds` more have passed.
  void RunFor(double seconds);
  // Starts the HUD's scene: InitApp, the gameplay screen.
  void StartHud();
  VelmoraGame& StartOffline(int seats);
  // A match as one arrives from the room: seat 0 is this device's human, the others computers
  // or remote humans as given.
  VelmoraGame& StartOnline(int seats, PlayModes mode, int betAmount);
  // Ranks seats as the game over does: seat i at phase `phases[i]`.
  void SetPhases(const std::vector<int>& phases);
  void PressBack();
  std::vector<std::string> Ticks() const;
  // The overlay's dialog, made on first use.
  static Dialog& dialog();

  platform::ScopedEngine engine{7};
  platform::Tweener tweener{engine.loop};
  platform::UiSystem ui{engine.loop};
  FakeSoundResources soundResources;
  FakeChannel music, sfx;
  RecordingTable table;
  HudRoom room;
  RecordingProfile profile;
  MemorySaveStore saves;
  OverlayDialogs dialogs;
  ScopedPort<TableView> tablePort{table};
  ScopedPort<DialogPort> dialogPort{dialogs};
  ScopedPort<RoomPort> roomPort{room};
  ScopedPort<PlayerProfilePort> profilePort{profile};
  ScopedPort<SaveStore> savePort{saves};
  std::vector<std::string> sceneLoads;
  VelmoraGameManager manager;
  GameSceneUIController* controller = nullptr;

 private:
  platform::LogLevel _logLevel;
};

}  // namespace Velmora::Testing
