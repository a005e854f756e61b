// The menu's services on the headless engine, one PNG each: the main menu with a video ready, the
// settings screen, the rules, the profile window and its edit window. The menu runs for a
// returning guest with the internet and a login of this run, on preferences and a data folder of
// its own; no backend runs, so the profile's picture is the one the backend would answer with.
// Usage: velmora-menu --pictures DIR [--width W --height H]
#include <memory>

#include "account/GuestAvatars.h"
#include "account/PlayerProfile.h"
#include "common/MenuStage.h"
#include "common/PictureOptions.h"
#include "common/PictureStage.h"
#include "common/ScratchData.h"
#include "menu/AdsManager.h"
#include "ui/UIController.h"

namespace {

class Online : public ConnectivityCheck {
 public:
  void Check(Done done) override { done(true); }
};

class Pictures : tools::PictureStage {
 public:
  explicit Pictures(const tools::PictureOptions& o) : PictureStage(o, 11) {}

  bool Run();

 private:
  IntroScreenUIController* _menu = nullptr;
};

bool Pictures::Run() {
  tools::OpenMenu(
      *this, _menu,
      [] {
        PlayerPreference::playerName("Ada Lovelace");
        PlayerPreference::avatarIndex(3);
        PlayerPreference::isMusicEnabled(true);
        PlayerPreference::isSFXEnabled(false);
      },
      // The desktop's stand-in videos, so that the free-coins button shows a video ready.
      [] { platform::SceneObject::Create("AdsManager")->AddComponent<AdsManager>(); });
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
  tools::PictureOptions options;
  if (!tools::ParsePictureOptions(argc, argv, options)) return tools::PictureUsage("velmora-menu");
  tools::ScratchData data("velmora-menu");
  Game::networkReachability = [] { return true; };
  Game::isConnentedToGoogle = true;
  UIController::makeConnectivityCheck = [] { return std::make_unique<Online>(); };
  UIController::loggedInToCurrentSession = [] { return true; };
  Pictures pictures(options);
  return pictures.Run() ? 0 : 1;
}
