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

// A pop-up window that slides and fades in and out, under the same lock as the screens. An
// animated window becomes active when its entry starts and stays active while its close
// callback runs.
class UIWindow : public platform::Component {
 public:
  using WindowTweenCallback = std::function<void()>;
  static constexpr float WINDOWANIMATIONTIME = 0.5f;

  UIWindows windowName = UIWindows::GuestLoginWindow;
  platform::Vector2 panelEntryPos;
  platform::Vector2 panelExitPos;
  platform::CanvasGroup* canvasGroup = nullptr;
  platform::RectTransform* myTrans = nullptr;

  bool IsActive() const;
  void ShowWindow(WindowTweenCallback callback);
  void CloseWindow(bool forceClose, WindowTweenCallback callback);
  void CloseWindow(bool forceClose) { CloseWindow(forceClose, {}); }

  static bool tweening();

 protected:
  void OnDestroy() override;

 private:
  PanelMotion _motion{*this, myTrans, canvasGroup};
};
