#pragma once

#include <string>

#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"

namespace OvraUiFramework {

// An invisible click target: draws nothing and takes every pointer hit in its rectangle.
class UITransparentButton : public platform::Graphic {
 public:
  void Paint(platform::PaintContext&) override {}
};

// Raises its events when its object is enabled or disabled.
class UIOnGameObjectStateChange : public platform::Component {
 public:
  platform::Event<> _onEnableEvent;
  platform::Event<> _onDisableEvent;

 protected:
  void OnEnable() override { _onEnableEvent.Invoke(); }
  void OnDisable() override { _onDisableEvent.Invoke(); }
  void OnDestroy() override {
    _onEnableEvent.Clear();
    _onDisableEvent.Clear();
  }
};

// Puts its scroll view back at the start each time it is enabled.
class ResetScrollView : public platform::Component {
 public:
  platform::ScrollRect* scrollRect = nullptr;

 protected:
  void OnEnable() override {
    if (!scrollRect) scrollRect = GetComponent<platform::ScrollRect>();
    if (scrollRect) scrollRect->SetNormalizedPosition({0, 0});
  }
};

// Two saved layouts of a panel, kept as data.
struct UILayoutSnapShot {
  std::string verticalLayout;
  std::string HorizontalLayout;
};

// Carries layout snapshots for editing; nothing at run time.
class UILayout : public platform::Component {
 public:
  const UILayoutSnapShot* uiLayoutSnapShot = nullptr;
  platform::RectTransform* myRect = nullptr;
};

}  // namespace OvraUiFramework
