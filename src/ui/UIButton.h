#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "ui/Toolkit.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// The base of the styled widgets: style applied when created; restyled in play only when the
// game allows it.
class UIFramework : public platform::Component {
 public:
  virtual void UpdateUI() {}

 protected:
  void Awake() override { UpdateUI(); }
};

// A button with the skin's look: it shrinks and tints while pressed and raises its click 0.2 s
// after a release inside it, so the press feedback is seen before the screen changes.
class UIButton : public UIFramework {
 public:
  enum class ButtonState { Enabled = 0, Disabled = 1 };
  static constexpr platform::Vector3 SCALETO{0.9f, 0.9f, 1};
  static constexpr float duration = 0.2f;

  const UIButtonStyle* style = nullptr;
  platform::Event<> onButtonPress;
  std::function<void()> onButtonPressAction;
  uitk::Image* buttonSprite = nullptr;
  uitk::RectTransform* myRect = nullptr;
  bool _hasAnimationOnEnable = true;

  ButtonState state() const { return _state; }
  void ChangeButtonState(ButtonState state);
  void SwapStyle(const UIButtonStyle* newStyle);
  void PlaySound();
  void TriggerClick();

  // Pointer events from the event system.
  virtual void OnPointerUp();
  virtual void OnPointerEnter() { pointerInsideTheButton = true; }
  virtual void OnPointerExit() { pointerInsideTheButton = false; }
  virtual void OnPointerDown();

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
