#pragma once

namespace platform {

// Virtual time of the game in seconds. Nothing reads the wall clock: the frame loop or a test
// moves it forward, so a whole match can run in milliseconds and every run is reproducible.
class Clock {
 public:
  // Game time, which follows timeScale (0 pauses it).
  double time() const { return _time; }
  // Real time since start, unaffected by timeScale.
  double unscaledTime() const { return _unscaledTime; }
  // Length of the last frame in game time and in real time.
  double deltaTime() const { return _deltaTime; }
  double unscaledDeltaTime() const { return _unscaledDeltaTime; }
  long frameCount() const { return _frameCount; }

  double timeScale() const { return _timeScale; }
  void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }

  // Moves both timelines; used by the scheduler as it walks from event to event.
  void AdvanceTo(double unscaled, double scaled) {
    _unscaledTime = unscaled;
    _time = scaled;
  }
  void MarkFrame(double unscaledDelta) {
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    ++_frameCount;
  }

 private:
  double _time = 0;
  double _unscaledTime = 0;
  double _deltaTime = 0;
  double _unscaledDeltaTime = 0;
  double _timeScale = 1;
  long _frameCount = 0;
};

}  // namespace platform
