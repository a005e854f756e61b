/*
 * Queues injected input and replays it in order from Process, turning raw positions into hover,
 * press, click, drag, drop and scroll calls on scene objects. One _pointer record is shared by
 * these steps and passed to the handlers, so its fields are filled before the calls, and its press
 * and drag fields are cleared after a release. Only one press is followed at a time, whatever its
 * id. Keys and text go by the selected object instead of the pointer position.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
// Does nothing for a target without that handler, so callers need not check.
template <class I, class F>
void Send(SceneObject* target, F&& call) {
  if (I* h = FindHandler<I>(target)) call(*h);
}
}  // namespace

void EventSystem::InjectPointerDown(Vector2 p, int id) {
  _queue.push_back(Down{p, id});
}
void EventSystem::InjectPointerMove(Vector2 p, int id) {
  _queue.push_back(Move{p, id});
}
void EventSystem::InjectPointerUp(Vector2 p, int id) {
  _queue.push_back(Up{p, id});
}
void EventSystem::InjectScroll(Vector2 p, Vector2 delta) {
  _queue.push_back(Scroll{p, delta});
}
void EventSystem::InjectKey(Key key) {
  _queue.push_back(KeyPress{key});
}
void EventSystem::InjectText(std::string utf8) {
  _queue.push_back(TextIn{std::move(utf8)});
}

void EventSystem::InjectClick(Vector2 p) {
  InjectPointerMove(p);
  InjectPointerDown(p);
  InjectPointerUp(p);
}

void EventSystem::InjectDrag(Vector2 from, Vector2 to, int steps) {
  // At least one step, so a move to the end point comes before the release and the division is
  // never by zero. Four steps from x = 0 to 100 move to 25, 50, 75 and 100.
  steps = std::max(steps, 1);
  InjectPointerMove(from);
  InjectPointerDown(from);
  for (int i = 1; i <= steps; ++i)
    InjectPointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
  InjectPointerUp(to);
}

void EventSystem::Process() {
  while (!_queue.empty()) {
    // Taken off the queue before the call, so a handler may inject more input; it is handled in
    // this same loop.
    Item item = std::move(_queue.front());
    _queue.pop_front();
    std::visit(
        [this](auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, Down>)
            OnDown(e.p, e.id);
          else if constexpr (std::is_same_v<T, Move>)
            OnMove(e.p, e.id);
          else if constexpr (std::is_same_v<T, Up>)
            OnUp(e.p, e.id);
          else if constexpr (std::is_same_v<T, Scroll>)
            OnScroll(e.p, e.delta);
          else if constexpr (std::is_same_v<T, KeyPress>)
            OnKey(e.key);
          else
            OnText(e.text);
        },
        item);
  }
}

SceneObject* EventSystem::HitObject(Vector2 p) const {
  Graphic* g = _ui.Raycast(p);
  return g ? g->sceneObject() : nullptr;
}

// Compares the hit object and its ancestors with those hovered last time. Moving from A to B under
// one panel exits A and enters B, while the panel hears nothing. A null hit empties the chain, so
// everything still alive exits.
void EventSystem::UpdateHover(SceneObject* hit) {
  std::vector<SceneObject*> chain;
  for (SceneObject* o = hit; o; o = o->parent()) chain.push_back(o);
  auto inChain = [&](SceneObject* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
  };
  auto old = std::move(_hovered);
  _hovered.clear();
  for (auto& h : old) {
    if (SceneObject* o = h.get(); o && !inChain(o)) {
      Send<IPointerExitHandler>(o, [&](auto& x) { x.OnPointerExit(_pointer); });
    }
  }
  // Enter from the outermost object inwards; objects hovered before get nothing.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    SceneObject* o = *it;
    bool was = std::any_of(old.begin(), old.end(), [&](auto& h) { return h.get() == o; });
    if (!was) Send<IPointerEnterHandler>(o, [&](auto& x) { x.OnPointerEnter(_pointer); });
  }
  for (SceneObject* o : chain) _hovered.emplace_back(o);
  _pointer.pointerEnter = FindHandlerObject<IPointerEnterHandler>(hit);
}

void EventSystem::OnMove(Vector2 p, int id) {
  _pointer.pointerId = id;
  _pointer.delta = p - _pointer.position;
  _pointer.position = p;
  SceneObject* hit = HitObject(p);
  _pointer.pointerCurrentRaycast = hit;
  UpdateHover(hit);
  if (!_pressed) return;
  SceneObject* drag = _pointer.pointerDrag.get();
  // Distance is taken from the press, not from the last move, so slow movement adds up too.
  if (drag && !_pointer.dragging && Vector2::Distance(p, _pointer.pressPosition) >= dragThreshold) {
    // Crossing the threshold gives up the click even if the handler then refuses the drag.
    _pointer.eligibleForClick = false;
    Send<IBeginDragHandler>(drag, [&](auto& x) { x.OnBeginDrag(_pointer); });
    // The handler refuses by clearing pointerDrag; then no drag starts.
    _pointer.dragging = _pointer.pointerDrag.get() == drag && drag && !drag->isDestroyed();
    if (!_pointer.dragging) _pointer.pointerDrag = nullptr;
  }
  if (_pointer.dragging) {
    if (SceneObject* d = _pointer.pointerDrag.get()) {
      Send<IDragHandler>(d, [&](auto& x) { x.OnDrag(_pointer); });
    }
  }
}

void EventSystem::OnDown(Vector2 p, int id) {
  // Ends the old press at its last position and id, before the fields below are overwritten.
  if (_pressed) OnUp(_pointer.position, _pointer.pointerId);  // a lost release
  _pointer.pointerId = id;
  _pointer.position = p;
  _pointer.delta = {};
  _pointer.pressPosition = p;
  _pointer.used = false;
  _pressed = true;
  SceneObject* hit = HitObject(p);
  _pointer.pointerCurrentRaycast = hit;
  _pointer.rawPointerPress = hit;
  UpdateHover(hit);
  SceneObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  // Lets an object that handles only clicks be pressed, since OnUp compares the click target with
  // it.
  if (!press) press = FindHandlerObject<IPointerClickHandler>(hit);
  // Pressing anything but the selected object deselects it, before the new press handler runs.
  if (_selected.get() && _selected.get() != press) SetSelected(nullptr);
  _pointer.pointerPress = press;
  _pointer.eligibleForClick = true;
  _pointer.dragging = false;
  _pointer.pointerDrag = FindHandlerObject<IDragHandler>(hit);
  if (press) Send<IPointerDownHandler>(press, [&](auto& x) { x.OnPointerDown(_pointer); });
}

void EventSystem::OnUp(Vector2 p, int id) {
  if (!_pressed) return;
  _pointer.pointerId = id;
  _pointer.delta = p - _pointer.position;
  _pointer.position = p;
  _pressed = false;
  SceneObject* hit = HitObject(p);
  _pointer.pointerCurrentRaycast = hit;
  SceneObject* press = _pointer.pointerPress.get();
  if (press) Send<IPointerUpHandler>(press, [&](auto& x) { x.OnPointerUp(_pointer); });
  SceneObject* clickTarget = FindHandlerObject<IPointerClickHandler>(hit);
  // A click needs press and release to resolve to the same object, with no attempt at a drag in
  // between.
  if (press && _pointer.eligibleForClick && clickTarget == press) {
    ++_pointer.clickCount;
    Send<IPointerClickHandler>(press, [&](auto& x) { x.OnPointerClick(_pointer); });
  }
  if (_pointer.dragging) {
    // Drop first, on whatever is under the pointer now (the dragged object has usually turned
    // its own raycast off), then end the drag.
    if (SceneObject* dropTarget = FindHandlerObject<IDropHandler>(hit)) {
      Send<IDropHandler>(dropTarget, [&](auto& x) { x.OnDrop(_pointer); });
    }
    if (SceneObject* d = _pointer.pointerDrag.get()) {
      Send<IEndDragHandler>(d, [&](auto& x) { x.OnEndDrag(_pointer); });
    }
  }
  // Reset after the handlers, which can still read the press and drag fields.
  _pointer.dragging = false;
  _pointer.pointerDrag = nullptr;
  _pointer.pointerPress = nullptr;
  _pointer.eligibleForClick = false;
  UpdateHover(hit);
}

void EventSystem::OnScroll(Vector2 p, Vector2 delta) {
  _pointer.position = p;
  _pointer.scrollDelta = delta;
  SceneObject* target = FindHandlerObject<IScrollHandler>(HitObject(p));
  if (target) Send<IScrollHandler>(target, [&](auto& x) { x.OnScroll(_pointer); });
  // Zeroed so that later pointer events do not carry this scroll.
  _pointer.scrollDelta = {};
}

void EventSystem::OnKey(Key key) {
  _keysDown.insert(key);
  // A selected text handler takes the key; keyPressed is raised only without one.
  if (auto* h = FindHandler<ITextInputHandler>(_selected.get())) {
    h->OnKey(key);
    return;
  }
  keyPressed.Invoke(key);
}

void EventSystem::OnText(const std::string& text) {
  if (auto* h = FindHandler<ITextInputHandler>(_selected.get())) h->OnTextInput(text);
}

void EventSystem::SetSelected(SceneObject* object) {
  SceneObject* old = _selected.get();
  if (old == object) return;
  // Changed before OnDeselect, so the handler already sees the new selection. The newly selected
  // object is not told here.
  _selected = object;
  if (auto* h = FindHandler<ITextInputHandler>(old)) h->OnDeselect();
}

}  // namespace platform
