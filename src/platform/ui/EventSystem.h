#pragma once

#include <deque>
#include <string>
#include <unordered_set>
#include <variant>

#include "platform/Event.h"
#include "platform/scene/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class UiSystem;

// Turns pointer and key input into handler calls: enter and exit as the pointer moves, down,
// up, a click when the release is on the object that got the press, and drags: begin-drag
// after the pointer has moved a few pixels (a handler may refuse it), drag on each move, and on
// release drop on the handler under the pointer, then end-drag. Input is queued (by the window
// or a test) and dispatched at the input phase of the frame, or at once with Process().
class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : _ui(ui) {}
  static EventSystem& Current();

  // Pointer movement of more than this many pixels turns a press into a drag.
  float dragThreshold = 5;

  // Input, queued in order; positions are screen pixels with y up.
  void InjectPointerDown(Vector2 position, int pointerId = 0);
  void InjectPointerMove(Vector2 position, int pointerId = 0);
  void InjectPointerUp(Vector2 position, int pointerId = 0);
  void InjectScroll(Vector2 position, Vector2 delta);
  void InjectKey(Key key);
  void InjectText(std::string utf8);
  // Test helpers: a press and release at one point; a press, moves in `steps`, and a release.
  void InjectClick(Vector2 position);
  void InjectDrag(Vector2 from, Vector2 to, int steps = 4);

  // Dispatches everything queued.
  void Process();

  // Keys pressed in the frame's input phase (cleared at the next one).
  bool GetKeyDown(Key key) const { return _keysDown.count(key) != 0; }
  Vector2 pointerPosition() const { return _pointer.position; }
  bool isPointerDown() const { return _pressed; }
  bool isDragging() const { return _pointer.dragging; }

  // Keyboard focus (an input field); selecting null clears it.
  void SetSelected(SceneObject* object);
  SceneObject* selected() const { return _selected.get(); }

  // Raised when a key nobody focused handled is pressed; Escape is the back key.
  Event<Key> keyPressed;

  void BeginFrame() { _keysDown.clear(); }

 private:
  struct Down {
    Vector2 p;
    int id;
  };
  struct Move {
    Vector2 p;
    int id;
  };
  struct Up {
    Vector2 p;
    int id;
  };
  struct Scroll {
    Vector2 p;
    Vector2 delta;
  };
  struct KeyPress {
    Key key;
  };
  struct TextIn {
    std::string text;
  };
  using Item = std::variant<Down, Move, Up, Scroll, KeyPress, TextIn>;

  void OnDown(Vector2 p, int id);
  void OnMove(Vector2 p, int id);
  void OnUp(Vector2 p, int id);
  void OnScroll(Vector2 p, Vector2 delta);
  void OnKey(Key key);
  void OnText(const std::string& text);
  SceneObject* HitObject(Vector2 p) const;
  void UpdateHover(SceneObject* hit);

  UiSystem& _ui;
  std::deque<Item> _queue;
  PointerEventData _pointer;
  bool _pressed = false;
  std::vector<Handle<SceneObject>> _hovered;  // objects that got an enter, innermost first
  Handle<SceneObject> _selected;
  std::unordered_set<Key> _keysDown;
};

}  // namespace platform
