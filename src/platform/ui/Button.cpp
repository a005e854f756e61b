/*
 * Turns pointer events and the interactable flags into one state, and writes that state's colour
 * to the target graphic. The enter, exit, down and up handlers set _hover or _down and then call
 * ApplyState; state() derives the result, with Disabled before Pressed before Highlighted.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"

namespace platform {

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnDisable() {
  _hover = _down = false;
  ApplyState();
}

void Button::SetInteractable(bool on) {
  _interactable = on;
  ApplyState();
}

bool Button::IsInteractable() const {
  if (!_interactable) return false;
  for (SceneObject* o = sceneObject(); o; o = o->parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
      if (!g->interactable) return false;
      // Checked after the group's own flag, so such a group can still block the button but hides
      // the groups above it.
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Button::State Button::state() const {
  if (!IsInteractable()) return State::Disabled;
  if (_down) return State::Pressed;
  if (_hover) return State::Highlighted;
  return State::Normal;
}

void Button::ApplyState() {
  // Stored even without a graphic, so Update does not see a change on each frame.
  _applied = state();
  if (!targetGraphic) return;
  switch (_applied) {
    case State::Normal:
      targetGraphic->color = normalColor;
      break;
    case State::Highlighted:
      targetGraphic->color = highlightedColor;
      break;
    case State::Pressed:
      targetGraphic->color = pressedColor;
      break;
    case State::Disabled:
      targetGraphic->color = disabledColor;
      break;
  }
}

void Button::OnPointerEnter(PointerEventData&) {
  _hover = true;
  ApplyState();
}

void Button::OnPointerExit(PointerEventData&) {
  _hover = false;
  ApplyState();
}

void Button::OnPointerDown(PointerEventData&) {
  // A press while disabled is not remembered if the button becomes interactable before the
  // release.
  _down = IsInteractable();
  ApplyState();
}

void Button::OnPointerUp(PointerEventData&) {
  _down = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (!IsInteractable()) return;
  e.Use();
  onClick.Invoke();
}

}  // namespace platform
