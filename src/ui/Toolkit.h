#pragma once

#include <string>

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

// The toolkit pieces that panels, dialogs and widgets drive, under one name so they are swapped
// in one place: plain holders of the values until the engine's drawn toolkit takes over.
namespace uitk {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

class RectTransform : public platform::Component {
 public:
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles;
};

class CanvasGroup : public platform::Component {
 public:
  float alpha = 1;
};

class Graphic : public platform::Component {
 public:
  Color color = Color::white();
};

class Image : public Graphic {
 public:
  std::string sprite;
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36;
  std::string font;
};

}  // namespace uitk
