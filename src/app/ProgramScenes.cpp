/*
 * Registers a builder for each scene of the program under its name; nothing is built until a scene
 * is loaded. The three boot scenes share BuildManagers and differ in the one starter component
 * they add afterwards, which leads on to the menu or a match. A run should therefore enter through
 * just one of them.
 */
#include "app/ProgramScenes.h"

#include "GameAudio.h"
#include "OnlineStart.h"
#include "account/AchievementsHandler.h"
#include "account/PlayFabManager.h"
#include "account/PushNotificationManager.h"
#include "account/SocialWindows.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"
#include "core/StartUp.h"
#include "menu/AdsManager.h"
#include "menu/IntroScene.h"
#include "online/PhotonManager.h"
#include "table/GameScene.h"

using namespace platform;

namespace program {

namespace {

// The run's persistent managers.
void BuildManagers() {
  // Each boot scene calls this before adding its starter, because starters such as OnlineStart
  // look up the backend and room managers through their static instances.
  auto* managers = SceneObject::Create("GameManager");
  managers->AddComponent<PlayerPreference>();
  managers->AddComponent<GameManager>();
  auto* sound = SceneObject::Create("SoundManager")->AddComponent<SoundManager>();
  // The channels are function statics, so these pointers stay valid for as long as the
  // SoundManager can use them.
  sound->musicSource = &MusicChannel();
  sound->sfxSource = &EffectsChannel();
  auto* backend = SceneObject::Create("PlayFabManager");
  backend->AddComponent<PlayFabManager>();
  backend->AddComponent<AchievementsHandler>();
  SceneObject::Create("PhotonManager")->AddComponent<Velmora::PhotonManager>();
  SceneObject::Create("PushNotificationManager")->AddComponent<PushNotificationManager>();
  account::BuildSocialOverlay();
  SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
}

// The boot scene: the managers, then the loader of the menu scene.
void BuildBootScene() {
  BuildManagers();
  SceneObject::Create("Boot")->AddComponent<UIBootScene>();
}

// Straight onto a new offline match: the managers, then the game scene with its HUD on the
// next frame.
class OfflineStart : public Component {
 protected:
  void Start() override {
    auto& scenes = sceneObject()->manager();
    // The order matters: the game scene is requested as Single and the HUD is then added to it.
    scenes.LoadSceneAsync(Game::GAMESCENENAME, LoadSceneMode::Single);
    scenes.LoadSceneAsync(Game::GAMESCENEHUDNAME, LoadSceneMode::Additive);
  }
};

}  // namespace

void RegisterProgramScenes(SceneManager& scenes, int onlineSeats) {
  scenes.RegisterScene(kBootScene, [](Scene&) { BuildBootScene(); });
  scenes.RegisterScene(kOfflineBootScene, [](Scene&) {
    BuildManagers();
    SceneObject::Create("OfflineStart")->AddComponent<OfflineStart>();
  });
  // Captured by value, since the builder runs after this function has returned. The count is 0 in
  // runs without an online start, where this scene isn't loaded.
  scenes.RegisterScene(kOnlineBootScene, [onlineSeats](Scene&) {
    BuildManagers();
    SceneObject::Create("OnlineStart")->AddComponent<OnlineStart>()->seats = onlineSeats;
  });
  Velmora::RegisterIntroScene(scenes);
  Velmora::RegisterGameScenes(scenes);
}

}  // namespace program
