#pragma once

// The scene graph in one include: objects, components, scenes, the frame loop.
#include "platform/scene/Component.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"

namespace platform {

// A runtime, a scene manager and a frame loop, installed for the lifetime of the object: the
// start of a test (or of a headless run). The runtime outlives the scenes.
class ScopedEngine {
 public:
  explicit ScopedEngine(std::uint64_t seed = 1) : runtime(seed), loop(*runtime, *scenes) {}

  ScopedRuntime runtime;
  ScopedSceneManager scenes;
  FrameLoop loop;

  void Step(double seconds) { loop.Step(seconds); }
  void StepFrames(int frames) { loop.StepFrames(frames); }
};

}  // namespace platform
