#pragma once

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

// An engine with a UI on a 1280x720 screen (canvas units = pixels) and helpers that make
// rectangles at given screen positions.
struct UiFixture {
  platform::ScopedEngine engine;
  platform::UiSystem ui{engine.loop};
  platform::RectTransform* canvas = nullptr;

  UiFixture() {
    canvas = platform::RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<platform::Canvas>();
    engine.Step(0);
  }
  platform::EventSystem& events() { return ui.events(); }

  // A rectangle of `size` whose centre is at screen point `centre` (y up), with an image.
  platform::RectTransform* Box(const std::string& name, platform::Vector2 centre,
                               platform::Vector2 size, platform::RectTransform* parent = nullptr) {
    auto* rt = platform::RectTransform::Create(name, parent ? parent : canvas);
    rt->SetSizeDelta(size);
    rt->SetPosition(centre);
    rt->sceneObject()->AddComponent<platform::Image>();
    return rt;
  }
  void Frame() { engine.Step(1.0 / 30); }
};
