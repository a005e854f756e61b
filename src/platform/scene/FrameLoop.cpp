/*
 * Advances the game frame by frame, driving clock, scheduler, scene manager and phase events in
 * one fixed order.
 */
#include "platform/scene/FrameLoop.h"

namespace platform {

double FrameLoop::frameTime() const {
  int fps = _scenes.application().targetFrameRate;
  return fps > 0 ? 1.0 / fps : 1.0 / 30;
}

void FrameLoop::Step(double seconds) {
  // Written as a negation so that NaN, like a negative time, becomes a frame of zero length.
  if (!(seconds > 0)) seconds = 0;
  _runtime.clock.MarkFrame(seconds);
  _runtime.scheduler.Advance(seconds);
  input.Invoke();
  _scenes.RunPendingOperations();
  _scenes.RunStarts();
  _scenes.UpdateComponents();
  _scenes.ResumeFrameWaiters();
  update.Invoke();
  _scenes.LateUpdateComponents();
  lateUpdate.Invoke();
  _scenes.CollectDestroyed();
  if (drawing) render.Invoke();
}

void FrameLoop::StepFrames(int frames) {
  for (int i = 0; i < frames && !_scenes.application().quitRequested; ++i) Step(frameTime());
}

}  // namespace platform
