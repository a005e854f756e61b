/*
 * Styles a button and turns pointer input into feedback and a delayed click. UpdateGraphic applies
 * the style's shape and sprite and leaves the sprite's colour to UpdateButtonState. A press starts
 * a scale and a colour tween, each followed by a second one on completion; a release inside the
 * button schedules TriggerClick by the name registered in Awake, which must come first.
 */
#include "ui/UIButton.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace OvraUiFramework {

using platform::Color;
using platform::Ease;
using platform::Tweener;
using platform::Vector2;
using platform::Vector3;

bool UIFramework::MayRestyle() {
  return Game::modifyUIWhilePlaying;
}

namespace {
constexpr float kHalfAlpha = 0.5f;
constexpr double kPopInDelay = 0.1;
}  // namespace

void UIButton::Awake() {
  if (!myRect) myRect = GetComponent<platform::RectTransform>();
  if (!buttonSprite) buttonSprite = GetComponent<platform::Image>();
  if (!layoutElement) layoutElement = GetComponent<platform::LayoutElement>();
  // Read before the pop-in flattens the rectangle; presses later shrink from this scale and return
  // to it.
  if (myRect) defaultScale = myRect->localScale();
  DefineMethod("TriggerClick", [this] { TriggerClick(); });
  // Called directly, so the first styling does not depend on MayRestyle.
  UpdateGraphic();
}

void UIButton::OnEnable() {
  if (!_hasAnimationOnEnable || !myRect) return;
  // The button stays flat until the delay ends, then grows over a random 0.2 to 0.4 s, so buttons
  // enabled together need not finish in step.
  SetScale({1, 0, 1});
  InvokeDelayed(kPopInDelay, [this] {
    const float time = platform::CurrentRandom().Range(0.2f, 0.4f);
    Tweener::Current()
        .Value(this, Vector2{1, 0}, Vector2{1, 1}, time,
               [this](Vector2 s) {
                 SetScale({s.x, s.y, 1});
               })
        .SetEase(Ease::OutCirc);
  });
}

void UIButton::SetScale(Vector3 s) {
  if (myRect) myRect->SetLocalScale(s);
}

void UIButton::SetColor(Color c) {
  if (buttonSprite) buttonSprite->color = c;
}

void UIButton::UpdateGraphic() {
  if (!buttonSprite) return;
  // tweenColor here and defaultColor below are read before UpdateButtonState recolours the sprite,
  // so they hold the colour from before this call. The second run, from Start, gives them the
  // styled colour set in Awake.
  tweenColor = buttonSprite->color;
  const ButtonStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!entry) return;  // keeps its own look
  if (myRect) {
    myRect->SetPivot({0.5f, entry->verticalPivot});
    myRect->SetSizeDelta({myRect->sizeDelta().x, static_cast<float>(entry->buttonHeight)});
  }
  buttonPressedColor = entry->pressedColor;
  defaultColor = buttonSprite->color;
  buttonSprite->sprite = entry->sprite;
  UpdateButtonState();
  if (layoutElement && myRect) {
    layoutElement->minWidth = myRect->rect().width;
    layoutElement->minHeight = static_cast<float>(entry->buttonHeight);
  }
}

void UIButton::UpdateButtonState() {
  const ButtonStyleEntry* entry = style ? style->currentStyle() : nullptr;
  // Without a style entry a disabled button looks unchanged; only the pointer handlers refuse it.
  if (!entry || !buttonSprite) return;
  const bool enabled = _state == ButtonState::Enabled;
  buttonSprite->color = enabled ? entry->normalColor : entry->disabledColor;
  const float alpha = enabled ? 1.0f : kHalfAlpha;
  if (auto* label = sceneObject()->GetComponentInChildren<platform::Text>(true)) {
    label->color = label->color.WithAlpha(alpha);
  }
  // The second image under the button is its icon; a tagged one keeps its look.
  const auto images = sceneObject()->GetComponentsInChildren<platform::Image>(true);
  if (images.size() > 1 && !images[1]->sceneObject()->CompareTag(Game::NONBUTTONCHILDTAG)) {
    images[1]->color = images[1]->color.WithAlpha(alpha);
  }
}

void UIButton::ChangeButtonState(ButtonState state) {
  _state = state;
  UpdateButtonState();
}

void UIButton::SwapStyle(const UIButtonStyle* newStyle) {
  style = newStyle;
  UpdateGraphic();
}

void UIButton::PlaySound() {
  const ButtonStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (entry && SoundManager::instance)
    SoundManager::instance->PlayOneShot(entry->buttonTapAudioClip, 1);
}

void UIButton::TriggerClick() {
  onButtonPress.Invoke();
  if (onButtonPressAction) onButtonPressAction();
}

void UIButton::OnPointerDown(platform::PointerEventData&) {
  if (_state != ButtonState::Enabled) return;
  auto& tweener = Tweener::Current();
  const Vector2 normal{defaultScale.x, defaultScale.y};
  const Vector2 pressed{SCALETO.x, SCALETO.y};
  // The way back starts when the shrink completes, not on release: a scale of 1 reaches 0.9 in 0.2
  // s and is back by 0.4 s, even while held.
  tweener.Value(this, normal, pressed, duration,
                [this](Vector2 s) {
                  SetScale({s.x, s.y, 1});
                })
      .SetEase(Ease::InCirc)
      .OnComplete([this, normal, pressed] {
        Tweener::Current().Value(this, pressed, normal, duration, [this](Vector2 s) {
          SetScale({s.x, s.y, 1});
        });
      });
  // The closing UpdateGraphic restores the state's colour and refreshes tweenColor for the next
  // press.
  tweener.Value(this, tweenColor, buttonPressedColor, duration, [this](Color c) { SetColor(c); })
      .OnComplete([this] {
        Tweener::Current()
            .Value(this, tweenColor, defaultColor, duration, [this](Color c) { SetColor(c); })
            .OnComplete([this] { UpdateGraphic(); });
      });
  PlaySound();
}

void UIButton::OnPointerUp(platform::PointerEventData&) {
  if (!pointerInsideTheButton || _state != ButtonState::Enabled) return;
  // Replaces a pending click, so releases at 0 and 0.1 s raise one click, at 0.3 s.
  CancelInvoke("TriggerClick");
  Invoke("TriggerClick", duration);
}

}  // namespace OvraUiFramework
