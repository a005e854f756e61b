#pragma once

#include <functional>

#include "core/GameTypes.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/PanelMotion.h"

// A full-screen panel that slides and fades in and out. Show and close requests made while any
// transition runs are dropped with their callbacks.
class UIScreen : public platform::Component {
 public:
  using ScreenTweenCallback = std::function<void()>;
  static constexpr float SCREENANIMATIONTIME = 0.5f;

  UIScreens screenName = UIScreens::SplashScreen;
  platform::Vector2 panelEntryPos;
  platform::Vector2 panelExitPos;
  platform::CanvasGroup* canvasGroup = nullptr;
  bool hasEntryAnimation = true;
  bool hasExitAnimation = true;
  platform::RectTransform* myRect = nullptr;

  bool IsActive() const;
  void ShowScreen(ScreenTweenCallback callback);
  void CloseScreen(bool forceClose, ScreenTweenCallback callback);
  void ResetScreen();

  // The shared transition lock.
  static bool tweening();

 protected:
  void OnDestroy() override;

 private:
  PanelMotion _motion{*this, myRect, canvasGroup};
};
