#pragma once

#include <vector>

#include "platform/Event.h"
#include "platform/gfx/DrawList.h"
#include "platform/scene/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

class EventSystem;

// The UI of the program: the canvases, their layout each frame, the draw list they make, and
// the pointer raycast. It hooks itself into the frame loop (layout after LateUpdate, the draw
// list at render) and owns the EventSystem that dispatches input at the input phase. One per
// program or test, installed as Current().
class UiSystem {
 public:
  explicit UiSystem(FrameLoop& loop);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem& Current();
  static UiSystem* TryCurrent();

  EventSystem& events() { return *_events; }
  Vector2 screenSize() const;

  // Fits canvases to the screen and runs layout groups and size fitters.
  void Layout();
  // Builds the draw list of every active canvas, bottom canvas first.
  const DrawList& BuildDrawList();
  const DrawList& drawList() const { return _list; }
  // Topmost raycast target under a screen point (y up), or null.
  Graphic* Raycast(Vector2 screen) const;

  // Raised at the render phase with the frame's draw list; the renderer of the app draws it.
  Event<const DrawList&> drawn;

 private:
  friend class Canvas;
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  std::vector<Canvas*> SortedCanvases() const;

  FrameLoop& _loop;
  std::vector<Canvas*> _canvases;
  DrawList _list;
  std::unique_ptr<EventSystem> _events;
  SubscriptionList _hooks;
  UiSystem* _previous = nullptr;
};

}  // namespace platform
