#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeRoom.h"
#include "MatchBuilder.h"
#include "MatchFixture.h"
#include "core/Game.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/scene/Engine.h"

namespace Velmora::Testing {

// The screens around online play, written down.
class RecordingShell : public OnlineShell {
 public:
  std::vector<std::string> dialogs;  // the body of each dialog shown
  // Holds the callback of the latest dialog alone; a newer dialog replaces an unanswered one.
  Answer lastAnswer;
  bool loading = false;
  std::string loadingText;
  std::vector<std::string> toasts;
  int introLoads = 0, codesShown = 0, clashes = 0, levelLoads = 0, storeOpened = 0;
  // A game-scene load waits here until the test (or Settle) finishes it.
  std::function<void()> pendingLoad;

  void ShowMessage(const std::string&, const std::string& body, const std::string&,
                   Answer answer) override {
    dialogs.push_back(body);
    lastAnswer = std::move(answer);
  }
  void ShowQuestion(const std::string&, const std::string& body, const std::string&,
                    const std::string&, Answer answer) override {
    dialogs.push_back(body);
    lastAnswer = std::move(answer);
  }
  void ShowLoadingScreen(const std::string& text) override {
    loading = true;
    loadingText = text;
  }
  void HideLoadingScreen() override { loading = false; }
  void ShowToast(const std::string& text, float) override { toasts.push_back(text); }
  bool HasIntroController() override { return true; }
  void OnCreatePrivateRoom() override { ++codesShown; }
  void OnCreatePrivateRoomFailed() override { ++clashes; }
  void LoadLevelWithDelay() override { ++levelLoads; }
  void LoadIntroScene() override { ++introLoads; }
  // Keeps the callback without running it, which lets a test deliver events in the gap between the
  // start and the end of a load.
  void LoadGameScenes(std::function<void()> loaded) override { pendingLoad = std::move(loaded); }
  void OpenStorePage() override { ++storeOpened; }

  void Answer(bool response) {
    // The callback is taken out before it runs, so a dialog opened from inside it keeps its own
    // answer, and a second call without a new dialog does nothing.
    if (auto a = std::exchange(lastAnswer, nullptr)) a(response, false);
  }
  bool Showed(LKeys key) const {
    // Compares localized text, so two keys with the same wording could not be told apart.
    return std::find(dialogs.begin(), dialogs.end(), Game::GetLocTxt(key)) != dialogs.end();
  }
};

class FakeAccount : public OnlineAccount {
 public:
  int coinsSpent = 0;
  platform::Event<bool> setupComplete;
  PlayerProfileCC ProfileCard() override { return PlayerProfileCC("Ann", "PF-ANN", 1, "", 900); }
  std::string PlayerName() override { return "Ann"; }
  std::string PlayFabID() override { return "PF-ANN"; }
  void SubtractCoins(int amount) override { coinsSpent += amount; }
  // The https scheme and the trailing slash are deliberate input: the connection test expects a
  // wss address with a single slash before "rooms".
  std::string ServerAddress() override { return "https://rooms.example:7350/"; }
  std::string SessionTicket() override { return "ticket"; }
  void RefreshFriends() override {}
  void LogEvent(GameEvents, const std::string&) override {}
  platform::Event<bool>* SetupCompleteEvent() override { return &setupComplete; }
};

// One device: the room manager on a fake service, the match manager, and every port faked.
class OnlineFixture : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the engine and all ports are in place when
  // PhotonManager is created.
  OnlineFixture() {
    ResetGameStatics();
    Game::networkReachability = [] { return true; };
    Game::SetUIState(UIScreens::GameplayScreen);
    Game::_playMode = PlayModes::OnlineRandom;
    Game::totalPlayers = 4;
    auto fake = std::make_unique<FakeRoom>();
    // The raw pointer is taken before ownership moves to PhotonManager, and is usable only while
    // the manager keeps the object.
    room = fake.get();
    photon = platform::SceneObject::Create("PhotonManager")
                 ->AddComponent<PhotonManager>(std::move(fake));
    photon->settings.gameVersion = 7;
    Run(0.1);
  }
  ~OnlineFixture() override {
    manager.DestroyGameInstance();
    Game::networkReachability = nullptr;
    // The version test leaves 8 here; -1 makes the next test's version check find nothing newer.
    Game::photonRemoteGameVersion = -1;
    ResetGameStatics();
  }

  void Run(double seconds) {
    // Whole frames only, so a time is rounded up: Run(0.1) takes four steps of 0.03125 s, 0.125 s
    // in all. Tests that check both sides of a delay leave room for this.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  // Installs a dealt match as a received one: humans at the given seats.
  VelmoraGame& Dealt(const std::vector<bool>& humans, int current = 0) {
    auto game = DealtOnlineMatch(humans, current);
    manager.LoadNetworkGame(game);
    // The reference is to the manager's match and should not be used once that match is destroyed
    // or replaced.
    return *manager.gameInstance();
  }
  // The payload of the i-th event this device sent with that code.
  PunEvent SentEvent(PunEvents code, int i = 0) {
    int n = 0;
    for (const auto& s : room->events) {
      // The counter moves only on events with the right code, thanks to short-circuiting. With i =
      // 1 the first match is skipped and the second is decoded.
      if (s.code != static_cast<std::uint8_t>(code) || n++ != i) continue;
      auto decoded = DecodeEvent(s.code, s.content, room->localActor);
      EXPECT_TRUE(decoded.ok());
      return decoded.ok() ? *decoded : PunEvent{};
    }
    ADD_FAILURE() << "event " << static_cast<int>(code) << " #" << i << " was not sent";
    return {};
  }
  int SentCount(PunEvents code) const { return room->Count(static_cast<std::uint8_t>(code)); }
  void Deliver(PunEvents code, std::optional<std::string> content, int sender) {
    // Goes straight to the manager and never into `room->events`, so SentCount covers only what
    // this device sent. The sender is whatever the test claims, which is how forged events are
    // made.
    photon->OnEvent(static_cast<std::uint8_t>(code), content, sender);
  }

  // A power of two is exact in binary, so the sum in Run does not drift over thousands of frames.
  static constexpr double kFrame = 1.0 / 32;
  platform::ScopedEngine engine{5};
  RecordingShell shell;
  FakeAccount account;
  // Each port is declared after the object it refers to, so it is destroyed first; `manager` comes
  // later still and goes before both.
  ScopedPort<OnlineShell> shellPort{shell};
  ScopedPort<OnlineAccount> accountPort{account};
  RecordingTable table;
  RecordingScene scene;
  RecordingSound sound;
  IdleComputer computer;
  MemorySaveStore saves;
  ScopedPort<TableView> tablePort{table};
  ScopedPort<SceneControllerPort> scenePort{scene};
  ScopedPort<SoundPort> soundPort{sound};
  ScopedPort<ComputerTurnPort> computerPort{computer};
  ScopedPort<SaveStore> savePort{saves};
  VelmoraGameManager manager;
  FakeRoom* room = nullptr;
  PhotonManager* photon = nullptr;
};

}  // namespace Velmora::Testing
