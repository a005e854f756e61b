/*
 * Turns the screen's width-to-height ratio into one of five reference heights and writes it to the
 * canvas scaler, leaving the reference width as it was.
 */
#include "ui/UIRootScaler.h"

#include "platform/scene/SceneManager.h"

namespace OvraUiFramework {

namespace {
constexpr float kSafeArea = 200;
}

int UIRootScaler::HeightFor(AspectClass cls) const {
  switch (cls) {
    case AspectClass::Eighteen_X_Nine:
      return Eighteen_X_Nine;
    case AspectClass::Sixteen_X_Ten:
      return Sixteen_X_Ten;
    case AspectClass::Four_X_Three:
      return Four_X_Three;
    case AspectClass::Three_X_Two:
      return Three_X_Two;
    case AspectClass::Sixteen_X_Nine:
      break;
  }
  return Sixteen_X_Nine;
}

void UIRootScaler::Init() {
  platform::Vector2 screen;
  if (uiCam) {
    screen = uiCam();
  } else {
    const auto& app = sceneObject()->manager().application();
    screen = {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
  }
  if (!canvasScaler) canvasScaler = GetComponent<platform::CanvasScaler>();
  // A zero height cannot be divided by, so the scaler then keeps its old resolution.
  if (!canvasScaler || screen.y <= 0) return;
  // With the default heights, a screen classed Four_X_Three gets 960, or 1160 with the safe area
  // added.
  const float height =
      static_cast<float>(HeightFor(ClassifyAspect(orientation, screen.x / screen.y)));
  canvasScaler->referenceResolution = {canvasScaler->referenceResolution.x,
                                       addSafeAreaMultiplier ? height + kSafeArea : height};
}

}  // namespace OvraUiFramework
