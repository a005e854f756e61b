/*
 * Builds the whole menu scene in code and registers it under the intro scene's name. The
 * controller is created before the screens and windows because each builder takes a reference to
 * it and wires its parts there. One batch spans all of the building and ends just before the
 * controller is returned.
 */
#include "menu/IntroScene.h"

#include "core/Game.h"
#include "menu/IntroScreenUIController.h"
#include "menu/TitleArt.h"
#include "platform/ui/Canvas.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UiLook.h"

namespace Velmora {

IntroScreenUIController* BuildIntroScene() {
  auto& scenes = platform::SceneManager::Current();
  scenes.BeginBatch();
  auto* canvas = platform::RectTransform::Create("IntroCanvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  auto* scaler = canvas->sceneObject()->AddComponent<platform::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  // Half way between scaling by width and by height.
  scaler->matchWidthOrHeight = 0.5f;
  BuildFelt(canvas);
  auto* c = canvas->sceneObject()->AddComponent<IntroScreenUIController>();
  // Drawn in this order: screens, windows over them, the tutorial's hints, then the dialogs.
  BuildSplashScreen(canvas, *c);
  BuildLoginScreen(canvas, *c);
  BuildMainMenuScreen(canvas, *c);
  BuildSettingsScreen(canvas, *c);
  BuildGuestLoginWindow(canvas, *c);
  BuildServiceWindows(canvas, *c);
  BuildCountSelectorWindow(canvas, *c);
  BuildBetWindow(canvas, *c);
  BuildRoomCodeWindows(canvas, *c);
  // Must follow the main menu screen, which it looks up to place the wheel's button.
  BuildPromotion(canvas, *c);
#if VELMORA_TEST_COMMANDS
  BuildTestCommands(canvas, *c);
#endif
  BuildTutorialOverlay(canvas, *c);
  auto* dialogs = UiLook::Fill("Dialogs", canvas)->sceneObject()->AddComponent<DialogBox>();
  dialogs->prefab = BuildDialogOverlay;
  scenes.EndBatch();
  return c;
}

void RegisterIntroScene(platform::SceneManager& scenes) {
  scenes.RegisterScene(Game::INTROSCENENAME, [](platform::Scene&) { BuildIntroScene(); });
}

}  // namespace Velmora
