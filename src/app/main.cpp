#include <iostream>

#include "GameAudio.h"
#include "TitleCard.h"
#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"
#include "core/StartUp.h"
#include "platform/Log.h"
#include "platform/app/App.h"
#include "platform/ui/Canvas.h"

using namespace platform;

namespace {

constexpr const char* kBootScene = "Boot";

// The boot scene: the run's persistent managers, then the loader of the menu scene.
void BuildBootScene() {
  auto* managers = SceneObject::Create("GameManager");
  managers->AddComponent<PlayerPreference>();
  managers->AddComponent<GameManager>();
  auto* sound = SceneObject::Create("SoundManager")->AddComponent<SoundManager>();
  sound->musicSource = &MusicChannel();
  sound->sfxSource = &EffectsChannel();
  SceneObject::Create("PlayFabManager")->AddComponent<PlayFabManager>();
  SceneObject::Create("Boot")->AddComponent<UIBootScene>();
}

RectTransform* MakeCanvas() {
  auto* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<Canvas>();
  auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

void RegisterScenes(SceneManager& scenes) {
  scenes.RegisterScene(kBootScene, [](Scene&) { BuildBootScene(); });
  scenes.RegisterScene(Game::INTROSCENENAME, [](Scene&) { BuildTitleCard(*MakeCanvas()); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = ParseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << error << "\n" << AppUsage(argv[0]);
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage(argv[0]);
    return 0;
  }
  App app(*options);
  InstallGameAudio();
  RegisterScenes(*app.scenes);
  app.scenes->LoadScene(kBootScene);
  return app.Run();
}
