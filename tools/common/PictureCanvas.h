#pragma once

#include <string>

#include "platform/ui/Canvas.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UiLook.h"

// The canvases a picture program puts its windows on when it draws them outside their scene.
namespace tools {

// A canvas scaled from the 1280x720 reference every window is drawn on.
inline platform::RectTransform* ScaledCanvas(const std::string& name, int sortingOrder = 0) {
  auto* canvas = platform::RectTransform::Create(name);
  canvas->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
  canvas->sceneObject()->AddComponent<platform::CanvasScaler>()->referenceResolution = {1280, 720};
  return canvas;
}

// The table's felt behind everything.
inline void FeltBackdrop() {
  auto* felt = platform::RectTransform::Create("Felt");
  felt->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = -1;
  auto* back = UiLook::Plate(UiLook::Fill("Back", felt), platform::Color::Hex(0x1f6b45), 0);
  back->gradient = true;
  back->gradientBottom = platform::Color::Hex(0x0b2e1d);
}

// The dialog box with its overlay, above every window.
inline void DialogCanvas() {
  auto* dialogs = platform::RectTransform::Create("Dialogs");
  dialogs->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = 20;
  dialogs->sceneObject()->AddComponent<DialogBox>()->prefab = BuildDialogOverlay;
}

}  // namespace tools
