#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// The base of the styled widgets: style applied when created; restyled in play only when the
// game allows it.
class UIFramework : public platform::Component {
 public:
  virtual void UpdateUI() {}

 protected:
  void Awake() override { UpdateUI(); }
  // Styles are applied when a widget starts or is enabled; only a game that allows it restyles
  // widgets that already run.
  static bool MayRestyle();
};

// A button with the skin's look: it shrinks and tints while pressed and raises its click 0.2 s
// after a release inside it, so the press feedback is seen before the screen changes.
class UIButton : public UIFramework,
                 public platform::IPointerUpHandler,
                 public platform::IPointerEnterHandler,
                 public platform::IPointerExitHandler,
                 public platform::IPointerDownHandler {
 public:
  enum class ButtonState { Enabled = 0, Disabled = 1 };
  static constexpr platform::Vector3 SCALETO{0.9f, 0.9f, 1};
  static constexpr float duration = 0.2f;

  const UIButtonStyle* style = nullptr;
  platform::Event<> onButtonPress;
  std::function<void()> onButtonPressAction;
  platform::Image* buttonSprite = nullptr;
  platform::RectTransform* myRect = nullptr;
  platform::LayoutElement* layoutElement = nullptr;
  bool _hasAnimationOnEnable = true;

  ButtonState state() const { return _state; }
  void ChangeButtonState(ButtonState state);
  void SwapStyle(const UIButtonStyle* newStyle);
  void PlaySound();
  void TriggerClick();
  void UpdateUI() override {
    if (MayRestyle()) UpdateGraphic();
  }

  void OnPointerUp(platform::PointerEventData& e) override;
  void OnPointerEnter(platform::PointerEventData&) override { pointerInsideTheButton = true; }
  void OnPointerExit(platform::PointerEventData&) override { pointerInsideTheButton = false; }
  void OnPointerDown(platform::PointerEventData& e) override;

  bool pointerInsideTheButton = false;
  platform::Vector3 defaultScale{1, 1, 1};
  platform::Color defaultColor = platform::Color::white();
  platform::Color buttonPressedColor = platform::Color::white();
  platform::Color tweenColor = platform::Color::white();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override { UpdateGraphic(); }

 private:
  void UpdateGraphic();
  void UpdateButtonState();
  void SetScale(platform::Vector3 s);
  void SetColor(platform::Color c);

  ButtonState _state = ButtonState::Enabled;
};

}  // namespace OvraUiFramework
