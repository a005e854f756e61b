// The UI framework on one screen: a menu screen, a friends window with a recycled list of 500
// rows, a yes/no dialog and a toast, played on the virtual clock and written to a PNG.
// Usage: velmora-ui-sample [--frames N] [--screenshot PATH]
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "SampleScene.h"
#include "platform/gfx/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

namespace {

struct Options {
  int frames = 90;
  std::string screenshot = "ui-sample.png";
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--frames") {
      char* end = nullptr;
      o.frames = static_cast<int>(std::strtol(argv[i + 1], &end, 10));
      if (!end || *end || o.frames < 1) return false;
    } else if (arg == "--screenshot") {
      o.screenshot = argv[i + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: velmora-ui-sample [--frames N] [--screenshot PATH]\n";
    return 2;
  }
  platform::ScopedEngine engine;
  platform::Tweener tweener(engine.loop);
  platform::UiSystem ui(engine.loop);
  auto renderer = platform::Renderer::Headless(1280, 720);
  if (!renderer) return 1;

  SampleScene scene;
  scene.Build();
  for (int frame = 0; frame < options.frames; ++frame) {
    scene.OnFrame(frame);
    engine.Step(1.0 / 30);
  }
  renderer->Clear(platform::Color::Hex(0x0b1d17));
  renderer->Draw(ui.drawList());
  if (!renderer->SavePng(options.screenshot)) return 1;
  std::cout << "wrote " << options.screenshot << " after " << options.frames << " frames\n";
  return 0;
}
