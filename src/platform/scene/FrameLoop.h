#pragma once

#include "platform/Event.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneManager.h"

namespace platform {

// One frame of the program, in a fixed order that tests can step:
//   1. the clock moves by the frame time and due scheduler calls run (Invoke, waits, posts);
//   2. `input` (queued pointer and key events are dispatched);
//   3. scene loads and unloads requested on earlier frames complete;
//   4. Start of new components, Update of every active one, next-frame waits, `update` (tweens);
//   5. LateUpdate, `lateUpdate` (layout);
//   6. destroyed objects are freed;
//   7. `render` (the draw list is built and drawn).
class FrameLoop {
 public:
  FrameLoop(Runtime& runtime, SceneManager& scenes) : _runtime(runtime), _scenes(scenes) {}

  void Step(double seconds);
  // Steps `frames` frames of the target frame time; stops early once a quit is requested.
  void StepFrames(int frames);
  double frameTime() const;

  Event<> input;
  Event<> update;
  Event<> lateUpdate;
  Event<> render;
  // Off, `render` is left out: frames nobody looks at (a headless run at many times the real
  // clock's pace) skip building the picture, the most costly part of a frame.
  bool drawing = true;

  Runtime& runtime() { return _runtime; }
  SceneManager& scenes() { return _scenes; }

 private:
  Runtime& _runtime;
  SceneManager& _scenes;
};

}  // namespace platform
