#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/AccountFixture.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/Localization.h"
#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "core/TempFolder.h"
#include "match/OfflineSave.h"
#include "match/Port.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuRoomPort.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"
#include "ui/Dialog.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"
#include "ui/UIController.h"

namespace menu::testing {

using account::testing::TestBackend;

// The room connection as the menu sees it: what it was asked, and answers the test gives.
struct FakeRooms : Velmora::MenuRoomPort {
  bool room = false;
  bool lobby = true;
  bool outdated = false;
  std::string code = "QX7P";
  int leaves = 0;
  std::vector<int> creates;
  std::vector<std::string> joins;
  std::vector<std::function<void(bool)>> lobbyJoins;

  bool inRoom() const override { return room; }
  bool inLobby() const override { return lobby; }
  void LeaveRoom() override {
    ++leaves;
    room = false;
  }
  void JoinLobby(std::function<void(bool)> joined) override { lobbyJoins.push_back(joined); }
  void JoinRoom(const std::string& c) override { joins.push_back(c); }
  void CreatePrivateRoom(int maxPlayers) override { creates.push_back(maxPlayers); }
  std::string roomCode() const override { return code; }
  bool CheckForNewVersion() override { return outdated; }
};

// Answers every connectivity probe with the fixture's switch.
class SwitchCheck : public ConnectivityCheck {
 public:
  explicit SwitchCheck(const bool& on) : _on(on) {}
  void Check(Done done) override { done(_on); }

 private:
  const bool& _on;
};

// What a player's device holds before the menu starts.
struct Device {
  bool storedProfile = false;
  bool languageChosen = false;
  std::string name = "Player";
  int coins = 1000;
  int xp = 0;
  int gamesPlayed = 0;
  int winCount = 0;
  int avatar = 0;
};

// The menu scene on a headless engine, with the run's managers as the boot scene makes them,
// preferences and save of its own, the internet switched by the test, a fake room connection,
// and, when asked, a backend manager talking to a real server (or to a closed port).
class MenuFixture {
 public:
  static constexpr double kFrame = 1.0 / 32;

  explicit MenuFixture(GameMode mode = GameMode::Online) {
    platform::storage::PreferencesStore::ResetShared(dir.File("prefs.json"));
    platform::storage::SetDataFolder(dir.path());
    account::testing::UseSkin(mode);
    Game::networkReachability = [this] { return internet; };
    Game::isConnentedToGoogle = false;
    UIController::makeConnectivityCheck = [this] {
      return std::make_unique<SwitchCheck>(internet);
    };
    Localization::Instance().SetLanguage(LanguageCode::en);
    TransitionLock::Release();
    ResetHub();
    engine = std::make_unique<Engine>();
    engine->scenes().RegisterScene(Game::INTROSCENENAME,
                                   [this](platform::Scene&) { menu = Velmora::BuildIntroScene(); });
    for (const char* name : {Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}) {
      engine->scenes().RegisterScene(name, [this, name](platform::Scene&) {
        loadedScenes.push_back(name);
        platform::SceneObject::Create("StandIn");
      });
    }
    // The boot scene's managers: preferences (first-launch reset) and the game manager.
    auto* managers = platform::SceneObject::Create("GameManager");
    managers->AddComponent<PlayerPreference>();
    managers->AddComponent<GameManager>();
    Frame();
  }

  virtual ~MenuFixture() {
    engine.reset();
    backend.reset();
    PlayerProfile::ResetRun();
    ResetHub();
    Game::networkReachability = nullptr;
    UIController::makeConnectivityCheck = [] { return std::make_unique<CurlConnectivityCheck>(); };
    GameSkinData::SetGameSkin(nullptr);
    platform::storage::PreferencesStore::ResetShared("");
    platform::storage::SetDataFolder("");
    TransitionLock::Release();
  }

  // The preferences a returning (or new) player's device holds.
  void Hold(const Device& d) {
    PlayerPreference::isLoggedIn(d.storedProfile);
    if (d.storedProfile) PlayerPreference::loginType(LoginType::Guest);
    PlayerPreference::defaultLangSelected(d.languageChosen);
    PlayerPreference::playerName(d.name);
    PlayerPreference::coins(d.coins);
    PlayerPreference::playerXP(d.xp);
    PlayerPreference::gamesPlayed(d.gamesPlayed);
    PlayerPreference::winCount(d.winCount);
    PlayerPreference::avatarIndex(d.avatar);
  }

  // A backend manager; with `serverUp` a real server on a fresh SQLite store, else a port
  // nobody listens on.
  PlayFabManager* MakeAccount(bool serverUp, const std::string& device = "menu-device-01") {
    std::string address = "http://127.0.0.1:9";
    if (serverUp) {
      auto config = TestBackend::Config();
      config.initialBalance = 1000;
      backend = std::make_unique<TestBackend>(server::testing::StoreKind::Sqlite, config);
      address = backend->address();
    }
    auto* o = platform::SceneObject::Create("PlayFabManager");
    o->SetActive(false);
    account = o->AddComponent<PlayFabManager>();
    account->serverAddress = address;
    account->callSeconds = 5;
    account->deviceIdentity = [device] { return device; };
    o->SetActive(true);
    Frame();
    return account;
  }

  // Loads the menu scene and runs its first frame (InitApp).
  IntroScreenUIController& StartMenu() {
    engine->scenes().LoadScene(Game::INTROSCENENAME);
    Frame();
    return *menu;
  }

  void Frame() { engine->Step(kFrame); }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
  }
  // Long waits in coarse steps: timed calls still fire at their exact times.
  void Wait(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.5) engine->Step(0.5);
  }
  // Frames on the virtual clock until pred holds, for at most `wallSeconds` of real time (the
  // server answers on real time).
  template <class Pred>
  bool PumpUntil(Pred pred, double wallSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred() && std::chrono::steady_clock::now() < end) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  // The network goes (or comes back) at once, for the probe as for the system.
  void SetInternet(bool on) {
    internet = on;
    Game::isConnentedToGoogle = on;
  }

  bool Showing(UIScreens s) const {
    UIScreen* screen = menu ? menu->GetScreen(s) : nullptr;
    return screen && screen->IsActive();
  }
  bool Showing(UIWindows w) const {
    UIWindow* window = menu ? menu->GetWindow(w) : nullptr;
    return window && window->IsActive();
  }
  // The dialog that shows, by its body; empty when none shows.
  std::string DialogBody() const {
    return DialogBox::showingDialog() ? dialog().body->text : std::string();
  }
  Dialog& dialog() const { return *DialogBox::mInst->messageBox(); }
  // Answers the dialog that shows: yes/OK, no, or cancel.
  void Answer(bool yes, bool cancel = false) {
    Dialog& d = dialog();
    if (cancel) {
      DialogBox::CloseDialogWithCancelCallback();
    } else if (d.okButton->sceneObject()->activeSelf()) {
      d.okButton->TriggerClick();
    } else {
      (yes ? d.yesButton : d.noButton)->TriggerClick();
    }
    Run(0.7);
  }
  static std::string Text(LKeys key) { return Game::GetLocTxt(key); }

  TempFolder dir;
  bool internet = true;
  FakeRooms rooms;
  Velmora::ScopedPort<Velmora::MenuRoomPort> roomPort{rooms};
  std::unique_ptr<TestBackend> backend;
  PlayFabManager* account = nullptr;
  IntroScreenUIController* menu = nullptr;
  std::vector<std::string> loadedScenes;

 private:
  static void ResetHub() {
    Game::SetGameMode(PlayModes::Offline);
    Game::totalPlayers = 2;
    Game::isNewGame = false;
    Game::saveLoadedGame = false;
    Game::useMultiplayerTimer = true;
    Game::showingTutorial = false;
    Game::tutorialStep = 0;
    Game::showTutFromSettings = false;
    Game::acceptingInvite = false;
    Game::roomCodeForInvitedGame.clear();
    Game::roomName.clear();
    Game::prevLevel = 0;
    Game::_uiScreen = UIScreens::SplashScreen;
  }

  struct Engine {
    platform::ScopedEngine engine;
    platform::Tweener tweener{engine.loop};
    platform::UiSystem ui{engine.loop};
    void Step(double s) { engine.Step(s); }
    platform::SceneManager& scenes() { return *engine.scenes; }
  };
  std::unique_ptr<Engine> engine;
};

// A returning player at the main menu, without a backend (the menu works offline).
struct AtMainMenu : MenuFixture {
  explicit AtMainMenu(Device d = Returning()) {
    Hold(d);
    SetInternet(false);
    StartMenu();
    Run(4);
    EXPECT_TRUE(Showing(UIScreens::MainMenuScreen));
  }
  static Device Returning() {
    Device d;
    d.storedProfile = true;
    d.languageChosen = true;
    return d;
  }
  IntroScreenUIController& m() { return *menu; }
  void Back() {
    menu->OnBackKey();
    Run(1);
  }
};

// A returning player logged in to a real backend (or, without `serverUp`, to a closed port), at
// the main menu; the room connection is the fixture's fake.
struct LoggedInAtMainMenu : MenuFixture {
  explicit LoggedInAtMainMenu(bool serverUp = true) {
    Device d;
    d.storedProfile = true;
    d.languageChosen = true;
    d.name = "Ada";
    Hold(d);
    MakeAccount(serverUp);
    StartMenu();
    EXPECT_TRUE(PumpUntil([&] { return Showing(UIScreens::MainMenuScreen) && !Game::tweeningUI; }));
    Run(1);
  }
  IntroScreenUIController& m() { return *menu; }
};

}  // namespace menu::testing
