#pragma once

#include "platform/ui/Canvas.h"
#include "ui/ScreenRatios.h"
#include "ui/UIButton.h"

namespace OvraUiFramework {

// Picks the canvas's reference height from the screen's aspect ratio, so that every screen
// shape lays the menus out at a height made for it.
class UIRootScaler : public platform::Component {
 public:
  using Orientation = OvraUiFramework::Orientation;
  // The screen whose aspect is read (the UI camera); the frame's screen when unset.
  std::function<platform::Vector2()> uiCam;
  Orientation orientation = Orientation::Landscape;
  int Eighteen_X_Nine = 720;
  int Sixteen_X_Nine = 720;
  int Sixteen_X_Ten = 800;
  int Four_X_Three = 960;
  int Three_X_Two = 853;
  platform::CanvasScaler* canvasScaler = nullptr;
  bool addSafeAreaMultiplier = false;

  void Init();
  int HeightFor(AspectClass cls) const;

 protected:
  void OnEnable() override { Init(); }
};

}  // namespace OvraUiFramework
