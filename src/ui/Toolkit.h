#pragma once

#include <string>

#include "platform/Event.h"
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

  // The rectangle in its own space (pivot at the origin); stretched anchors take their share of
  // the parent's size.
  platform::Rect rect() const {
    const Vector2 parent = ParentSize();
    const Vector2 size{parent.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       parent.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  // Edges relative to the anchors: lower left and upper right.
  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y});
  }
  void SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2::Scale(d, Vector2{1 - pivot.x, 1 - pivot.y});
  }
  void SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vector2::Scale(d, pivot);
  }

 private:
  Vector2 ParentSize() const;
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

// A scroll view: the content moves inside the view, and the normalized position (0..1 on each
// axis, vertical 1 at the top) is reported whenever it changes.
class ScrollRect : public platform::Component {
 public:
  RectTransform* content = nullptr;
  platform::Event<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

 private:
  Vector2 Range() const;
};

}  // namespace uitk
