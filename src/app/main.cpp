#include <iostream>

#include "GameAudio.h"
#include "TitleCard.h"
#include "platform/Log.h"
#include "platform/app/App.h"
#include "platform/ui/Canvas.h"

using namespace platform;

namespace {

constexpr const char* kBootScene = "Boot";
constexpr const char* kIntroScene = "IntroScene";

// The first scene: waits a second of game time, then replaces itself with the intro scene.
class BootLoader : public Component {
 protected:
  void Awake() override {
    Invoke("LoadLevel", 1.0, [] { SceneManager::Current().LoadSceneAsync(kIntroScene); });
  }
};

RectTransform* MakeCanvas() {
  auto* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<Canvas>();
  auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

void RegisterScenes(SceneManager& scenes) {
  scenes.RegisterScene(kBootScene,
                       [](Scene&) { SceneObject::Create("Boot")->AddComponent<BootLoader>(); });
  scenes.RegisterScene(kIntroScene, [](Scene&) { BuildTitleCard(*MakeCanvas()); });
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
