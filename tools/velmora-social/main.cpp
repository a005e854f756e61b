// The menu's social windows against a backend of their own (in this process, on loopback),
// played headless on the virtual clock and written to one PNG each: the friends window with a
// long list, the leaderboard, the achievements window, and the announcement of a completion. Every
// row comes from the real backend through the real managers. Usage: velmora-social --pictures DIR
// [--friends N]
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "LocalBackend.h"
#include "account/AchievementsHandler.h"
#include "account/FriendItem.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "account/SocialWindows.h"
#include "account/UIFriendsPanel.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "platform/backend/BackendClient.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UIController.h"
#include "ui/UiLook.h"

namespace {

struct Options {
  std::string folder;
  int friends = 60;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures") {
      o.folder = argv[i + 1];
    } else if (arg == "--friends") {
      o.friends = std::atoi(argv[i + 1]);
      if (o.friends < 1 || o.friends > 500) return false;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !o.folder.empty();
}

const char* const kNames[] = {"Marguerite", "Tobias", "Ines",  "Kwame",   "Yuki",  "Soren",
                              "Amara",      "Lucien", "Priya", "Mateo",   "Greta", "Oskar",
                              "Noor",       "Felix",  "Zadie", "Ruairi",  "Anouk", "Bastien",
                              "Leilani",    "Emeka",  "Sanne", "Dorotea", "Hugo",  "Ivana"};

class Windows : public UIController {};

class Pictures {
 public:
  explicit Pictures(Options o)
      : _options(std::move(o)),
        _data(std::filesystem::temp_directory_path() /
              ("velmora-social-" + std::to_string(getpid()))),
        _backend((std::filesystem::create_directories(_data), (_data / "store.db").string())) {
    platform::storage::PreferencesStore::ResetShared((_data / "prefs.json").string());
    platform::storage::SetDataFolder(_data.string());
    _renderer = platform::Renderer::Headless(1280, 720);
  }
  ~Pictures() {
    platform::storage::PreferencesStore::ResetShared("");
    std::error_code ignored;
    std::filesystem::remove_all(_data, ignored);
  }

  bool Run();

 private:
  template <class Pred>
  bool Until(Pred done, double wallSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      _engine.Step(1.0 / 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) _engine.Step(1.0 / 30);
  }
  bool Ask(const std::function<void(std::function<void()>)>& call);
  bool MakeFriend(int i, std::string& playerId);
  bool LogIn();
  void Build();
  bool Shot(const std::string& name);

  Options _options;
  std::filesystem::path _data;
  LocalBackend _backend;
  platform::ScopedEngine _engine{7};
  platform::Tweener _tweener{_engine.loop};
  platform::UiSystem _ui{_engine.loop};
  std::unique_ptr<platform::Renderer> _renderer;
  PlayFabManager* _manager = nullptr;
  AchievementsHandler* _achievements = nullptr;
  Windows* _windows = nullptr;
};

// Runs a call that answers through `done`, and waits for the answer.
bool Pictures::Ask(const std::function<void(std::function<void()>)>& call) {
  bool answered = false;
  call([&answered] { answered = true; });
  return Until([&] { return answered; });
}

bool Pictures::MakeFriend(int i, std::string& playerId) {
  platform::BackendClient client(_backend.address());
  const std::string device = "social-friend-" + std::to_string(i);
  bool ok = Ask([&](auto done) {
    client.LoginWithCustomId(device, true, "velmora", [&, done](auto r) {
      if (r) playerId = r->playerId;
      done();
    });
  });
  const std::string name = std::string(kNames[i % 24]) + (i >= 24 ? " " + std::to_string(i) : "");
  ok = ok && Ask([&](auto done) { client.UpdateDisplayName(name, [done](auto) { done(); }); });
  ok = ok && Ask([&](auto done) {
         client.UpdateAvatarUrl(std::to_string(i % 8), [done](auto) { done(); });
       });
  const std::int64_t wins = (i * 37) % 90 + 1;
  ok = ok && Ask([&](auto done) {
         client.UpdateStatistics(
             {{Game::WEEKLYLEADERBOARD, wins % 23 + 1}, {Game::HIGHSCORELEADERBOARD, wins}},
             [done](auto) { done(); });
       });
  if (i % 4 == 0) {
    ok = ok && Ask([&](auto done) {
           client.RunFunction("setIsOnline", R"({"isonline": true})", [done](auto) { done(); });
         });
  }
  // Seen at times spread over the last days, some a few minutes ago.
  const auto now = std::chrono::system_clock::now();
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                now.time_since_epoch() - std::chrono::minutes(7 + (i * 97) % 9000))
                                .count();
  _backend.SetLastLogin(device, seconds);
  return ok && !playerId.empty();
}

bool Pictures::LogIn() {
  PlayerPreference::playerName("Rosalind");
  PlayerPreference::avatarIndex(3);
  auto* o = platform::SceneObject::Create("PlayFabManager");
  o->SetActive(false);
  _manager = o->AddComponent<PlayFabManager>();
  _manager->serverAddress = _backend.address();
  _manager->deviceIdentity = [] { return std::string("social-pictures-player"); };
  _achievements = o->AddComponent<AchievementsHandler>();
  o->SetActive(true);
  std::optional<bool> setup;
  auto s = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) { setup = ok; });
  _manager->Login(LoginType::Guest);
  return Until([&] { return setup.has_value(); }) && *setup;
}

void Pictures::Build() {
  auto& scenes = *_engine.scenes;
  scenes.BeginBatch();
  auto* felt = platform::RectTransform::Create("Felt");
  felt->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = -1;
  auto* back = UiLook::Plate(UiLook::Fill("Back", felt), platform::Color::Hex(0x1f6b45), 0);
  back->gradient = true;
  back->gradientBottom = platform::Color::Hex(0x0b2e1d);
  auto* canvas = platform::RectTransform::Create("Menu");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  canvas->sceneObject()->AddComponent<platform::CanvasScaler>()->referenceResolution = {1280, 720};
  _windows = canvas->sceneObject()->AddComponent<Windows>();
  account::BuildFriendsWindow(*_windows, canvas);
  account::BuildLeaderboardWindow(*_windows, canvas);
  account::BuildAchievementsWindow(*_windows, canvas);
  auto* dialogs = platform::RectTransform::Create("Dialogs");
  dialogs->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = 20;
  dialogs->sceneObject()->AddComponent<DialogBox>()->prefab = BuildDialogOverlay;
  scenes.EndBatch();
  account::BuildSocialOverlay();
}

bool Pictures::Shot(const std::string& name) {
  const std::string path = (std::filesystem::path(_options.folder) / (name + ".png")).string();
  _renderer->Clear(platform::Color::Hex(0x0b1d17));
  _renderer->Draw(_ui.drawList());
  if (!_renderer->SavePng(path)) {
    std::cerr << "could not write " << path << "\n";
    return false;
  }
  std::cout << "wrote " << path << "\n";
  return true;
}

bool Pictures::Run() {
  std::filesystem::create_directories(_options.folder);
  Game::networkReachability = [] { return true; };
  UIController::makeConnectivityCheck = [] { return nullptr; };
  std::vector<std::string> friends(static_cast<std::size_t>(_options.friends));
  for (int i = 0; i < _options.friends; ++i) {
    if (!MakeFriend(i, friends[static_cast<std::size_t>(i)])) {
      std::cerr << "could not make friend " << i << "\n";
      return false;
    }
  }
  if (!LogIn()) {
    std::cerr << "the login failed\n";
    return false;
  }
  for (const auto& id : friends) {
    if (!Ask([&](auto done) { _manager->AddFriend(id, [done](bool, std::string) { done(); }); }))
      return false;
  }
  PlayerProfile::winCount(17);
  Build();
  Step(0.5);

  _windows->ShowWindow(UIWindows::FriendsWindow);
  Until([] { return !DialogBox::showingLoadingScreen(); });
  Step(1.5);
  // Halfway down the list: the rows recycled on the way.
  if (auto* list = _windows->GetWindow(UIWindows::FriendsWindow)
                       ->sceneObject()
                       ->GetComponentInChildren<UIFriendsPanelScrollView>()) {
    list->scrollRect->SetVerticalNormalizedPosition(0.55f);
  }
  Step(0.5);
  bool ok = Shot("social-friends");
  _windows->HideAllWindows(true);

  Until([&] { return _manager->pendingWriteCount() == 0; });
  _windows->ShowWindow(UIWindows::LeaderboardWindow);
  Step(0.3);
  Until([] { return !DialogBox::showingLoadingScreen(); });
  Step(1.5);
  ok = Shot("social-leaderboard") && ok;
  _windows->HideAllWindows(true);

  for (const char* id : {"play1game", "win1game", "win5games", "completelevel2"})
    _achievements->IncrementAchievement(id, 5);
  _achievements->IncrementAchievement("play25games", 17);
  _achievements->IncrementAchievement("score2000xp", 1350);
  _achievements->IncrementAchievement("win10games", 7);
  Step(6);
  _windows->ShowWindow(UIWindows::AchievementsWindow);
  Step(1);
  ok = Shot("social-achievements") && ok;
  _achievements->IncrementAchievement("completelevel5", 4);
  Step(1.6);
  ok = Shot("social-achievement-unlocked") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: velmora-social --pictures DIR [--friends N]\n";
    return 2;
  }
  Pictures pictures(options);
  return pictures.Run() ? 0 : 1;
}
