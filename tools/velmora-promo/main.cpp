// The menu's promotion on the headless engine, written to one PNG per moment: the lucky wheel at
// rest and mid-turn, the stand-in of a rewarded video, the forced update of a suspended build,
// and the more-games window filled from a made-up store page. The menu runs as for a returning
// player without internet, on preferences and a data folder of its own.
// Usage: velmora-promo --pictures DIR [--width W --height H]
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/MenuStage.h"
#include "common/PictureOptions.h"
#include "common/PictureStage.h"
#include "common/ScratchData.h"
#include "menu/AdsManager.h"
#include "menu/FortuneWheelManager.h"
#include "menu/GameRedirectSystem.h"
#include "menu/MoreGames.h"
#include "menu/WheelRules.h"
#include "platform/ads/StandInVideo.h"
#include "platform/gfx/PngFile.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "ui/UIController.h"

namespace {

using namespace std::chrono;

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

class Pictures : tools::PictureStage {
 public:
  explicit Pictures(const tools::PictureOptions& o) : PictureStage(o, 7) {}

  bool Run();

 private:
  IntroScreenUIController* _menu = nullptr;
};

bool Pictures::Run() {
  tools::OpenMenu(
      *this, _menu,
      [] {
        PlayerPreference::playerName("Ada Lo");
        PlayerPreference::coins(1250);
      },
      [] { platform::SceneObject::Create("AdsManager")->AddComponent<AdsManager>(); });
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

  auto* redirect = engine.scenes->FindObjectOfType<GameRedirectSystem>();
  if (!redirect) return false;
  redirect->ProcessJson(
      R"([{"android": {"suspended": true, "forceupdate": true, "targetapp": "com.velmora.next"}}])");
  Step(1.5);
  ok = Shot("forced-update") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  tools::PictureOptions options;
  if (!tools::ParsePictureOptions(argc, argv, options)) return tools::PictureUsage("velmora-promo");
  tools::ScratchData data("velmora-promo");
  Game::networkReachability = [] { return false; };
  UIController::makeConnectivityCheck = [] { return std::make_unique<Offline>(); };
  Pictures pictures(options);
  return pictures.Run() ? 0 : 1;
}
