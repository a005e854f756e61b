/*
 * Joins one SDL window to the engine. The constructor opens the video subsystem and the window,
 * then installs the object as the text input and clipboard port. App::Frame calls Pump before it
 * steps the loop; Pump drains SDL's queue and forwards what it handles to the event system, the
 * scene manager or the application state. A close request only sets a flag, which App::Run checks
 * between frames.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"

namespace platform {

namespace {
Key KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    default:
      return Key::Unknown;
  }
}
}  // namespace

// On failure the constructor returns early with _window null and neither port installed, so
// callers must check ok() before using the window.
Window::Window(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("window: no display (") + SDL_GetError() + "); try --headless");
    return;
  }
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    Log::Error(std::string("window: ") + SDL_GetError());
    return;
  }
  SDL_StopTextInput();  // only while a field has focus
  TextInputPort::Install(this);
  ClipboardPort::Install(this);
}

Window::~Window() {
  // The ports are let go first, so nothing reaches this object through them while it is being torn
  // down.
  TextInputPort::Install(nullptr);
  ClipboardPort::Install(nullptr);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Start() {
  SDL_StartTextInput();
}
void Window::Stop() {
  SDL_StopTextInput();
}

Result<void> Window::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) return Result<void>::Fail(SDL_GetError());
  return {};
}

std::string Window::GetText() const {
  char* text = SDL_GetClipboardText();
  // SDL hands over a buffer the caller must free, so the text is copied out first; a null pointer
  // reads as empty text.
  std::string copy = text ? text : "";
  SDL_free(text);
  return copy;
}

void Window::SetScreenSaver(bool allowed) {
  allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void Window::Pump(EventSystem& events, SceneManager& scenes) {
  auto& app = scenes.application();
  // Pointer coordinates are in window points; the UI works in drawable pixels.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(_window, &ww, &wh);
  // On a high-density display, 1280 pixels across a 640-point window give a scale of 2. With 720
  // pixels over 360 points, a click at (100, 50) becomes (200, 720 - 100 = 620). The max keeps a
  // zero size from dividing by zero.
  const float sx = static_cast<float>(app.screenWidth) / std::max(ww, 1);
  const float sy = static_cast<float>(app.screenHeight) / std::max(wh, 1);
  auto point = [&](int x, int y) { return Vector2{x * sx, app.screenHeight - y * sy}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        app.quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            scenes.SetApplicationPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            scenes.SetApplicationPaused(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            scenes.SetApplicationFocused(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            scenes.SetApplicationFocused(true);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        events.InjectPointerMove(point(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          events.InjectPointerDown(point(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          events.InjectPointerUp(point(e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        // The position is asked for separately, in the same window points as the motion events, so
        // point() fits it too.
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        events.InjectScroll(point(mx, my),
                            {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      }
      case SDL_KEYDOWN:
        // Keys outside KeyOf's table are dropped here; typed characters come through SDL_TEXTINPUT
        // instead, with layout and shift already applied.
        if (Key k = KeyOf(e.key.keysym.sym); k != Key::Unknown) events.InjectKey(k);
        break;
      case SDL_TEXTINPUT:
        events.InjectText(e.text.text);
        break;
      default:
        break;
    }
  }
}

}  // namespace platform
