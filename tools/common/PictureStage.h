#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "common/PictureOptions.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

namespace tools {

// What a program needs to draw the game's UI headless: the engine on the virtual clock, the
// tweens and UI it runs, and a renderer of the picture's size.
class HeadlessStage {
 public:
  static constexpr double kFrame = 1.0 / 30;

  HeadlessStage(std::uint64_t seed, int width, int height)
      : engine(seed), _renderer(platform::Renderer::Headless(width, height)) {
    engine.scenes->application().screenWidth = width;
    engine.scenes->application().screenHeight = height;
  }

  // At least `seconds` of the virtual clock, a frame at a time.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }

  // Frames until `done` holds, for at most `wallSeconds` of real time: answers from other
  // threads take real time to come.
  template <class Pred>
  bool Until(Pred done, double wallSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // The UI as it stands, over the table's darkest green.
  bool SavePng(const std::string& path) {
    _renderer->Clear(platform::Color::Hex(0x0b1d17));
    _renderer->Draw(ui.drawList());
    return _renderer->SavePng(path);
  }

  platform::ScopedEngine engine;
  platform::Tweener tweens{engine.loop};
  platform::UiSystem ui{engine.loop};

 private:
  std::unique_ptr<platform::Renderer> _renderer;
};

// A picture program's stage: one PNG a name, in the folder of its options.
class PictureStage : public HeadlessStage {
 public:
  PictureStage(const PictureOptions& o, std::uint64_t seed)
      : HeadlessStage(seed, o.width, o.height), _folder(o.folder) {
    std::filesystem::create_directories(_folder);
  }

  bool Shot(const std::string& name) {
    const std::string path = (_folder / (name + ".png")).string();
    if (!SavePng(path)) {
      std::cerr << "could not write " << path << "\n";
      return false;
    }
    std::cout << "wrote " << path << "\n";
    return true;
  }

 private:
  std::filesystem::path _folder;
};

}  // namespace tools
