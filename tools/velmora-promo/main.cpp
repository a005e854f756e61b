// The menu's promotion on the headless engine, written to one PNG per moment: the lucky wheel at
// rest and mid-turn, the stand-in of a rewarded video, the forced update of a suspended build,
// and the more-games window filled from a made-up store page. The menu runs as for a returning
// player without internet, on preferences and a data folder of its own. Usage: velmora-promo
// --pictures DIR [--width W --height H]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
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
#include "menu/MoreGames.h"
#include "menu/WheelRules.h"
#include "platform/ads/StandInVideo.h"
#include "platform/gfx/PngFile.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/storage/AtomicFile.h"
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

// An icon of the made-up catalogue: a tile in the game's colour with a round badge.
std::string IconPng(int index) {
  constexpr int kSide = 160;
  constexpr std::uint32_t kHues[] = {0xd93a3a, 0x2f7de1, 0x2fa84f, 0xf2b632,
                                     0x8e44ad, 0x16a085, 0xe67e22, 0x34495e};
  const std::uint32_t hue = kHues[index % 8];
  platform::PixelImage image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int shade = 255 - y / 3;
      auto channel = [&](int shift) { return ((hue >> shift) & 0xff) * shade / 255; };
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      const int d2 = dx * dx + dy * dy;
      const int dot = 12 + index * 3;
      const bool white = (d2 < 52 * 52 && d2 > 40 * 40) || d2 < dot * dot;
      const std::uint32_t r = white ? 0xff : channel(16);
      const std::uint32_t g = white ? 0xff : channel(8);
      const std::uint32_t b = white ? 0xff : channel(0);
      image.at(x, y) = 0xff000000u | b << 16 | g << 8 | r;
    }
  }
  const std::string file = platform::storage::DataFolder() + "/icon.png";
  std::string bytes;
  if (!platform::SavePng(image, file) || !platform::storage::ReadFile(file, bytes)) return {};
  return bytes;
}

// The store as the catalogue sees it: a developer page of eight games and their icons.
MoreGamesFetch MadeUpStore() {
  auto icons = std::make_shared<std::map<std::string, std::string>>();
  std::string page = "<html><body>";
  for (int i = 0; i < 8; ++i) {
    const std::string name = "game" + std::to_string(i);
    page += "<div data-cover-small=\"//img.velmora.example/" + name +
            "=w96\"><a class=\"title\" href=\"/store/apps/details?id=com.velmora." + name +
            "\">Game</a></div>";
    (*icons)["http://img.velmora.example/" + name + "=w160"] = IconPng(i);
  }
  page += "</body></html>";
  return [icons, page](const std::string& url, std::size_t,
                       std::function<void(std::optional<std::string>)> done) {
    if (url.find("/store/apps/dev") != std::string::npos) return done(page);
    auto it = icons->find(url);
    done(it == icons->end() ? std::nullopt : std::optional<std::string>(it->second));
  };
}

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

  // Nothing in the menu opens the catalogue's window; this is how it looks when it opens.
  MoreGamesWeb() = MadeUpStore();
  _menu->ShowWindow(UIWindows::MoreGamesWindow);
  Step(1.5);
  ok = Shot("more-games") && ok;
  _menu->HideWindow(UIWindows::MoreGamesWindow, {});
  Step(1);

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
