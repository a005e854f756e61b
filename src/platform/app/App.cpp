#include "platform/app/App.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/Log.h"
#include "platform/app/Window.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/BuiltinSprites.h"

namespace platform {

namespace {
std::uint64_t SeedOf(const AppOptions& o) {
  if (o.seed != 0) return o.seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

App::App(AppOptions options)
    : _options(std::move(options)),
      runtime(SeedOf(_options)),
      loop(*runtime, *scenes),
      tweens(loop),
      ui(loop) {
  auto& app = scenes->application();
  app.screenWidth = _options.width;
  app.screenHeight = _options.height;
  if (!_options.headless) {
    _window = std::make_unique<Window>("Velmora", _options.width, _options.height);
    if (_window->ok()) {
      _renderer = Renderer::ForWindow(_window->handle(), true);
    } else {
      // Nothing would show and nothing would stop an endless headless run: Run() refuses.
      _window.reset();
      _options.headless = true;
      _noDisplay = true;
    }
  }
  if (!_renderer) _renderer = Renderer::Headless(_options.width, _options.height);
  Audio::Install(Audio::CreateBest(_options.headless));
  BuiltinSprites();  // the atlas is made once, before the first scene needs it
}

App::~App() {
  // Scenes end while the window, renderer and audio still exist.
  scenes->Shutdown();
  Audio::Install(nullptr);
}

void App::Frame(double seconds) {
  auto& app = scenes->application();
  if (_window) {
    _window->Pump(ui.events(), *scenes);
    _window->SetScreenSaver(!app.neverSleep);
    if (_renderer) {
      app.screenWidth = _renderer->width();
      app.screenHeight = _renderer->height();
    }
  }
  loop.Step(seconds);
  _drawn = false;
  if (_window) Draw();
}

void App::Draw() {
  if (!_renderer || _drawn) return;
  _renderer->Clear(clearColor);
  _renderer->Draw(ui.drawList());
  _renderer->Present();
  _drawn = true;
}

bool App::SaveScreenshot(const std::string& path) {
  if (!_renderer) return false;
  if (_renderer->isHeadless()) {
    auto& app = scenes->application();
    _renderer->Resize(app.screenWidth, app.screenHeight);
    _drawn = false;
    _renderer->Clear(clearColor);
    // Built again: frames may have been stepped without drawing since.
    _renderer->Draw(ui.BuildDrawList());
    _drawn = true;
  } else {
    // A window has presented its frame already: draw it again to read it back.
    _renderer->Clear(clearColor);
    _renderer->Draw(ui.drawList());
  }
  return _renderer->SavePng(path);
}

int App::Run() {
  using Clock = std::chrono::steady_clock;
  if (_noDisplay) {
    Log::Error("no display to open a window on; run with --headless (and --frames N)");
    return 1;
  }
  auto& app = scenes->application();
  auto last = Clock::now();
  for (int frame = 0; !app.quitRequested && (_options.frames < 0 || frame < _options.frames);
       ++frame) {
    const double target = loop.frameTime();
    if (_options.headless) {
      Frame(target);
      continue;
    }
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
    // A long stall (a breakpoint, a dragged window) must not become one huge step.
    Frame(std::min(std::max(elapsed, target), 0.25));
    auto spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (spent < target) std::this_thread::sleep_for(std::chrono::duration<double>(target - spent));
  }
  if (!_options.screenshot.empty()) {
    if (!SaveScreenshot(_options.screenshot)) return 1;
    Log::Info("screenshot written to " + _options.screenshot);
  }
  return 0;
}

}  // namespace platform
