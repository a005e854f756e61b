// The menu's promotion on the headless engine, written to one PNG per moment: the lucky wheel at
// rest and mid-turn, the stand-in of a rewarded video, and the forced update of a suspended
// build. The menu runs as for a returning player without internet, on preferences and a data
// folder of its own.
// Usage: velmora-promo --pictures DIR [--width W --height H]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "menu/AdsManager.h"
#include "menu/FortuneWheelManager.h"
#include "menu/GameRedirectSystem.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/WheelRules.h"
#include "platform/ads/StandInVideo.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"
#include "ui/DialogBox.h"
#include "ui/UIController.h"

namespace {

using namespace std::chrono;

struct Options {
  std::string folder;
  int width = 1280;
  int height = 720;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--pictures") {
      o.folder = argv[i + 1];
    } else if (arg == "--width" || arg == "--height") {
      const int value = std::atoi(argv[i + 1]);
      if (value < 320) return false;
      (arg == "--width" ? o.width : o.height) = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !o.folder.empty();
}

// No network: the menu opens for the player the device holds.
class Offline : public ConnectivityCheck {
 public:
  void Check(Done done) override { done(false); }
};

class Pictures {
 public:
  explicit Pictures(const Options& o) : _options(o) {
    _renderer = platform::Renderer::Headless(o.width, o.height);
    _engine.scenes->application().screenWidth = o.width;
    _engine.scenes->application().screenHeight = o.height;
  }

  bool Run();

 private:
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) _engine.Step(1.0 / 30);
  }
  bool Shot(const std::string& name);
  void StartMenu();

  Options _options;
  platform::ScopedEngine _engine{7};
  platform::Tweener _tweener{_engine.loop};
  platform::UiSystem _ui{_engine.loop};
  std::unique_ptr<platform::Renderer> _renderer;
  IntroScreenUIController* _menu = nullptr;
};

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

void Pictures::StartMenu() {
  auto& scenes = *_engine.scenes;
  scenes.RegisterScene(Game::INTROSCENENAME,
                       [this](platform::Scene&) { _menu = Velmora::BuildIntroScene(); });
  auto* managers = platform::SceneObject::Create("GameManager");
  managers->AddComponent<PlayerPreference>();
  managers->AddComponent<GameManager>();
  platform::SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
  Step(0.1);
  PlayerPreference::isLoggedIn(true);
  PlayerPreference::loginType(LoginType::Guest);
  PlayerPreference::defaultLangSelected(true);
  PlayerPreference::playerName("Ada Lo");
  PlayerPreference::coins(1250);
  scenes.LoadScene(Game::INTROSCENENAME);
  Step(4);
}

bool Pictures::Run() {
  std::filesystem::create_directories(_options.folder);
  StartMenu();
  if (!_menu || !_menu->freeRewardManager) return false;
  FortuneWheelManager& wheel = *_menu->freeRewardManager;
  // The last free spin was a day and a half ago: the next one is due.
  PlayerPreference::SetString(
      FortuneWheelManager::LAST_FREE_TURN_TIME_NAME,
      std::to_string(WheelRules::LocalTicks(system_clock::now() - hours(36))));
  _menu->ShowWindow(UIWindows::DailyRewardWindow);
  wheel.Init();
  Step(1.5);
  bool ok = Shot("wheel-at-rest");
  wheel.TurnWheelButtonClick();
  Step(1.6);
  ok = Shot("wheel-mid-turn") && ok;
  Step(3);
  ok = Shot("wheel-won") && ok;
  _menu->HideWindow(UIWindows::DailyRewardWindow, {});
  Step(1);

  // A rewarded video from the stand-in networks, two seconds in.
  AdsManager::instance->ShowRewardVideo({});
  Step(2);
  ok = Shot("video-stand-in") && ok;
  platform::StandInVideo::Shared().Close();
  Step(1.5);

  auto* redirect = _engine.scenes->FindObjectOfType<GameRedirectSystem>();
  if (!redirect) return false;
  redirect->ProcessJson(
      R"([{"android": {"suspended": true, "forceupdate": true, "targetapp": "com.velmora.next"}}])");
  Step(1.5);
  ok = Shot("forced-update") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: velmora-promo --pictures DIR [--width W --height H]\n";
    return 2;
  }
  const auto data =
      std::filesystem::temp_directory_path() / ("velmora-promo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  platform::storage::SetDataFolder(data.string());
  platform::storage::PreferencesStore::ResetShared((data / "preferences.json").string());
  Game::networkReachability = [] { return false; };
  UIController::makeConnectivityCheck = [] { return std::make_unique<Offline>(); };
  int rc = 0;
  {
    Pictures pictures(options);
    rc = pictures.Run() ? 0 : 1;
  }
  platform::storage::PreferencesStore::ResetShared("");
  std::filesystem::remove_all(data);
  return rc;
}
