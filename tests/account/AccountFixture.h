#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/JSONHelper.h"
#include "core/TempFolder.h"
#include "match/Port.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/TransitionLock.h"

namespace account::testing {

// What the backend manager asked of the intro screen.
struct IntroRecorder : IntroScreenPort {
  std::vector<std::string> statuses;
  int loginScreens = 0;
  int invitationsJoined = 0;
  void SetSplashStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowLoginScreen() override { ++loginScreens; }
  void JoinPrivateGameThroughNotification() override { ++invitationsJoined; }
};

// One skin with eight guest avatars, in the given build mode; `more` adds fields (",\"_k\": v").
inline void UseSkin(GameMode mode, const std::string& titleId = "velmora",
                    const std::string& more = "") {
  std::string json = R"({"_gameMode": )" + std::to_string(static_cast<int>(mode)) +
                     R"(, "_playfabID": ")" + titleId + R"(", "_guestAvatars": [)";
  for (int i = 0; i < 8; ++i)
    json += std::string(i ? "," : "") + "\"Avatars/guest_0" + char('0' + i) + "\"";
  json += "]" + more + "}";
  auto skins = std::make_shared<OvraUiFramework::GameSkins>();
  skins->skins.push_back({std::make_shared<GameData>(JSONHelper::DeSerializeJSON<GameData>(json)),
                          std::make_shared<UIData>()});
  GameSkinData::SetGameSkin(skins);
}

// A headless engine with the dialog overlay, preferences and data folder of its own, the
// internet switched by the test, and a backend manager talking to a real server.
class AccountFixtureBase {
 public:
  static constexpr double kFrame = 1.0 / 32;
  static constexpr double kWaitStep = 1.0 / 8;  // frames while a test waits for the server

  explicit AccountFixtureBase(server::testing::StoreKind kind) {
    platform::storage::PreferencesStore::ResetShared(dir.File("prefs.json"));
    platform::storage::SetDataFolder(dir.path());
    UseSkin(GameMode::Online);
    Game::networkReachability = [this] { return internet; };
    TransitionLock::Release();
    backend = std::make_unique<TestBackend>(kind);
    engine = std::make_unique<Engine>();
    auto* o = platform::SceneObject::Create("Dialogs");
    o->AddComponent<DialogBox>()->prefab = BuildDialogOverlay;
  }
  virtual ~AccountFixtureBase() {
    engine.reset();
    backend.reset();
    PlayerProfile::ResetRun();
    Game::networkReachability = nullptr;
    Game::photonRemoteGameVersion = -1;
    Game::admobPriority = -1;
    GameSkinData::SetGameSkin(nullptr);
    platform::storage::PreferencesStore::ResetShared("");
    platform::storage::SetDataFolder("");
    TransitionLock::Release();
  }

  bool Available() const { return backend->Available(); }

  // A manager as the boot scene makes it, for an installation with this identity.
  PlayFabManager* MakeManager(const std::string& device = "device-0001",
                              const std::string& server = "", const std::string& ca = "") {
    auto* o = platform::SceneObject::Create("PlayFabManager");
    o->SetActive(false);
    auto* m = o->AddComponent<PlayFabManager>();
    m->serverAddress = server.empty() ? backend->address() : server;
    m->caBundleFile = ca;
    m->callSeconds = 5;
    m->deviceIdentity = [device] { return device; };
    o->SetActive(true);
    Frame();
    return m;
  }
  // The end of a run: the manager goes, and the profile forgets this run's values.
  void EndRun(PlayFabManager*& m) {
    platform::Destroy(m->sceneObject());
    m = nullptr;
    Frame();
    PlayerProfile::ResetRun();
  }

  // Logs in and waits for the set-up event; returns its answer.
  bool LogIn(PlayFabManager& m) {
    std::optional<bool> setup;
    auto s = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) { setup = ok; });
    m.Login(LoginType::Guest);
    EXPECT_TRUE(PumpUntil([&] { return setup.has_value(); })) << "no set-up event";
    return setup.value_or(false);
  }

  // Frames on the virtual clock until pred holds, for at most `wallSeconds` of real time (the
  // server answers on real time).
  template <class Pred>
  bool PumpUntil(Pred pred, double wallSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred() && std::chrono::steady_clock::now() < end) {
      engine->Step(kWaitStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  // Until the manager has nothing left to send.
  bool Settle(PlayFabManager& m) {
    return PumpUntil([&] { return m.pendingWriteCount() == 0; });
  }
  void Frame() { engine->Step(kFrame); }
  void RunFor(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
  }

  Dialog& dialog() { return *DialogBox::mInst->messageBox(); }

  // The server's copy of a player's data.
  std::optional<std::int64_t> ServerStatistic(const std::string& player, const std::string& name) {
    auto& service = backend->service();
    return service.Store().GetStatistic(player, name, service.StatisticVersion(name));
  }
  std::string ServerUserData(const std::string& player, const std::string& key) {
    auto data = backend->service().Store().GetUserData(player, false);
    auto it = data.find(key);
    return it == data.end() ? "<none>" : it->second.value;
  }
  std::int64_t ServerCoins(const std::string& player) {
    auto balances = backend->service().Store().Currency(player);
    auto it = balances.find("CN");
    return it == balances.end() ? 0 : it->second;
  }

  TempFolder dir;
  bool internet = true;
  IntroRecorder intro;
  Velmora::ScopedPort<IntroScreenPort> introPort{intro};
  std::unique_ptr<TestBackend> backend;

 private:
  struct Engine {
    platform::ScopedEngine engine;
    platform::Tweener tweener{engine.loop};
    platform::UiSystem ui{engine.loop};
    void Step(double s) { engine.Step(s); }
  };
  std::unique_ptr<Engine> engine;
};

// The same tests on SQLite and, where it runs, PostgreSQL.
class AccountServerTest : public AccountFixtureBase,
                          public ::testing::TestWithParam<server::testing::StoreKind> {
 public:
  AccountServerTest() : AccountFixtureBase(GetParam()) {}
};

// Tests whose subject is not the store.
class AccountTest : public AccountFixtureBase, public ::testing::Test {
 public:
  AccountTest() : AccountFixtureBase(server::testing::StoreKind::Sqlite) {}
};

}  // namespace account::testing
