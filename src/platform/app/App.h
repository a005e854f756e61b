#pragma once

#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

namespace platform {

class Window;

// The whole engine for one program: runtime, scenes, frame loop, tweens, UI, renderer, audio
// and, unless headless, the window. Run() drives frames at the target rate (30 by default) in
// a window, or back to back on the virtual clock when headless, and writes the screenshot.
class App {
  AppOptions _options;  // first: the members below are made from it

 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Until a quit is asked for, the window closes or the frame count is reached. Returns the
  // process exit code: non-zero when a screenshot could not be written, or when a window was
  // asked for and there is no display.
  int Run();
  // One frame of `seconds` (tests and tools that drive the app themselves).
  void Frame(double seconds);
  bool SaveScreenshot(const std::string& path);

  const AppOptions& options() const { return _options; }
  Color clearColor{0.05f, 0.2f, 0.12f, 1};

  ScopedRuntime runtime;
  ScopedSceneManager scenes;
  FrameLoop loop;
  Tweener tweens;
  UiSystem ui;

  Renderer* renderer() { return _renderer.get(); }

 private:
  void Draw();
  std::unique_ptr<Window> _window;
  std::unique_ptr<Renderer> _renderer;
  bool _drawn = false;
  bool _noDisplay = false;
};

}  // namespace platform
