#pragma once

#include <string>

#include "platform/math/Vector.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// One pointer (mouse or finger) as the handlers see it. Positions are in screen space (pixels,
// y up). A begin-drag handler refuses the drag by setting pointerDrag to null.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  Handle<SceneObject> pointerEnter;  // hovered handler object
  Handle<SceneObject> pointerPress;  // object that got the down
  Handle<SceneObject> pointerDrag;   // object being dragged (null: none, or refused)
  Handle<SceneObject> rawPointerPress;
  Handle<SceneObject> pointerCurrentRaycast;  // topmost raycast target under the pointer
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  int clickCount = 0;
  void Use() { used = true; }
};

// Handler interfaces; a component implements the ones it wants. Events go to the first object,
// from the raycast target upwards, that has a component implementing the interface.
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

// Keys the game reacts to; text arrives separately as UTF-8.
enum class Key { Unknown, Escape, Return, Backspace, Delete, Left, Right, Home, End, Tab, Space };

// Keyboard focus: the selected object receives typed text and editing keys.
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnKey(Key key) = 0;
  virtual void OnDeselect() = 0;
};

// The active, enabled component of `o` implementing interface I, or null.
template <class I>
I* FindHandler(SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return nullptr;
  for (Component* c : o->GetComponents<Component>()) {
    if (auto* h = dynamic_cast<I*>(c); h && c->isActiveAndEnabled()) return h;
  }
  return nullptr;
}

// The first object from `o` upwards with a handler of I.
template <class I>
SceneObject* FindHandlerObject(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (FindHandler<I>(o)) return o;
  }
  return nullptr;
}

}  // namespace platform
