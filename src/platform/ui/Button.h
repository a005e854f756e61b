#pragma once

#include "platform/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

// A pressable control: tints its target graphic by state and raises onClick when a press is
// released over it. While not interactable (itself, or a canvas group above says so) it still
// catches the pointer, so clicks on it never reach what lies behind.
class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  Graphic* targetGraphic = nullptr;  // default: the first graphic on the object
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Event<> onClick;

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on);
  // Interactable and not inside a non-interactable canvas group.
  bool IsInteractable() const;
  State state() const;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override { ApplyState(); }
  // Colours set after the button was added are applied before its first frame.
  void Start() override { ApplyState(); }
  // A canvas group above may change whether it is interactable at any time.
  void Update() override {
    if (state() != _applied) ApplyState();
  }
  void OnDisable() override;

 private:
  void ApplyState();
  State _applied = State::Normal;
  bool _interactable = true;
  bool _hover = false;
  bool _down = false;
};

}  // namespace platform
