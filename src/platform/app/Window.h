#pragma once

#include <string>

#include "platform/app/Desktop.h"
#include "platform/ui/InputField.h"

struct SDL_Window;

namespace platform {

class EventSystem;
class SceneManager;

// The SDL window: turns SDL's events into the engine's. Mouse and touch become pointer events
// (y flipped to the UI's upward axis), keys and typed text go to the event system, Escape is
// the back key, closing asks the application to quit, minimising or hiding is going to the
// background (pause) and losing the window's focus is losing focus. Shared texts go to the
// system's clipboard.
class Window : public TextInputPort, public ClipboardPort {
 public:
  Window(const std::string& title, int width, int height);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return _window != nullptr; }
  SDL_Window* handle() const { return _window; }
  // Handles every pending SDL event.
  void Pump(EventSystem& events, SceneManager& scenes);
  void SetScreenSaver(bool allowed);

  void Start() override;
  void Stop() override;
  Result<void> SetText(const std::string& text) override;
  std::string GetText() const override;

 private:
  SDL_Window* _window = nullptr;
};

}  // namespace platform
