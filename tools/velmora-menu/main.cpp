// The menu's services on the headless engine, one PNG each: the main menu with a video ready, the
// settings screen, the rules, the profile window and its edit window. The menu runs for a
// returning guest with the internet and a login of this run, on preferences and a data folder of
// its own; no backend runs, so the profile's picture is the one the backend would answer with.
// Usage: velmora-menu --pictures DIR [--width W --height H]
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "account/GuestAvatars.h"
#include "account/PlayerProfile.h"
#include "common/PictureOptions.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "menu/AdsManager.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIController.h"

namespace {

using Options = tools::PictureOptions;

class Online : public ConnectivityCheck {
 public:
  void Check(Done done) override { done(true); }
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
  platform::ScopedEngine _engine{11};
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
  // The desktop's stand-in videos, so that the free-coins button shows a video ready.
  platform::SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
  Step(0.1);
  PlayerPreference::isLoggedIn(true);
  PlayerPreference::loginType(LoginType::Guest);
  PlayerPreference::defaultLangSelected(true);
  PlayerPreference::playerName("Ada Lovelace");
  PlayerPreference::avatarIndex(3);
  PlayerPreference::isMusicEnabled(true);
  PlayerPreference::isSFXEnabled(false);
  scenes.LoadScene(Game::INTROSCENENAME);
  Step(4);
}

bool Pictures::Run() {
  std::filesystem::create_directories(_options.folder);
  StartMenu();
  if (!_menu) return false;
  bool ok = Shot("menu-main");
  _menu->ShowSettingsScreen();
  Step(1.5);
  ok = Shot("menu-settings") && ok;
  _menu->ShowGameRulesWindow();
  Step(1.5);
  ok = Shot("menu-rules") && ok;
  _menu->HideWindow(UIWindows::GameRulesWindow, {});
  _menu->ShowScreen(UIScreens::MainMenuScreen);
  Step(1.5);

  PlayerProfile::playerXP(340);
  _menu->ShowPlayerProfileWindow();
  _menu->profileWindowPlayerProfileSprite->sprite = GuestAvatars::Sprite(3);
  _menu->profileLoader->SetActive(false);
  Step(2);
  ok = Shot("menu-profile") && ok;
  _menu->ShowUpdateProfileWindow();
  Step(2.5);
  ok = Shot("menu-profile-edit") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!tools::ParsePictureOptions(argc, argv, options)) {
    std::cerr << "usage: velmora-menu --pictures DIR [--width W --height H]\n";
    return 2;
  }
  const auto data =
      std::filesystem::temp_directory_path() / ("velmora-menu-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  platform::storage::SetDataFolder(data.string());
  platform::storage::PreferencesStore::ResetShared((data / "preferences.json").string());
  Game::networkReachability = [] { return true; };
  Game::isConnentedToGoogle = true;
  UIController::makeConnectivityCheck = [] { return std::make_unique<Online>(); };
  UIController::loggedInToCurrentSession = [] { return true; };
  int rc = 0;
  {
    Pictures pictures(options);
    rc = pictures.Run() ? 0 : 1;
  }
  platform::storage::PreferencesStore::ResetShared("");
  std::filesystem::remove_all(data);
  return rc;
}
