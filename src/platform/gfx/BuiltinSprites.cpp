/*
 * Draws six white shapes and adds them to one shared atlas, built once after the last Add.
 */
#include "platform/gfx/BuiltinSprites.h"

#include "platform/gfx/Procedural.h"

namespace platform {

SpriteAtlas& BuiltinSprites() {
  // The atlas is never deleted, so the reference stays valid even while other static objects are
  // destroyed at exit.
  static SpriteAtlas* atlas = [] {
    auto* a = new SpriteAtlas();
    const Color white = Color::white();
    a->Add("Rounded", procedural::RoundedRect(64, 64, 16, white), 20, 20, 20, 20);
    a->Add("RoundedOutline", procedural::RoundedRect(64, 64, 16, Color::clear(), 4, white), 20, 20,
           20, 20);
    a->Add("Circle", procedural::Circle(128, white));
    a->Add("Ring", procedural::Ring(128, 10, white));
    a->Add("Star", procedural::Star(128, 5, white));
    a->Add("Gradient", procedural::RoundedGradient(8, 64, 0, white, white.WithAlpha(0)));
    a->Build();
    return a;
  }();
  return *atlas;
}

}  // namespace platform
