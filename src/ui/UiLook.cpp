/*
 * Creates the basic rectangles, plates and labels of a panel and returns each one, so that the
 * caller can go on to set what the parameters leave out.
 */
#include "ui/UiLook.h"

namespace UiLook {

using platform::RectTransform;

RectTransform* Node(const std::string& name, RectTransform* parent, platform::Vector2 size,
                    platform::Vector2 at) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

RectTransform* Fill(const std::string& name, RectTransform* parent) {
  auto* rt = RectTransform::Create(name, parent);
  rt->Stretch();
  return rt;
}

platform::Image* Plate(RectTransform* rt, platform::Color color, float radius, bool shadow) {
  auto* img = rt->sceneObject()->AddComponent<platform::Image>();
  img->color = color;
  // The radius also picks the shape: 28 gives rounded corners, 0 a plain rectangle.
  img->shape = radius > 0 ? platform::Image::Shape::Rounded : platform::Image::Shape::Rectangle;
  img->cornerRadius = radius;
  img->shadow = shadow;
  return img;
}

platform::Text* Label(const std::string& name, RectTransform* parent, platform::Vector2 size,
                      platform::Vector2 at, float fontSize, platform::Color color, bool bold) {
  // The text gets a child object of its own, so a label can lie on a parent that already carries a
  // plate.
  auto* t = Node(name, parent, size, at)->sceneObject()->AddComponent<platform::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->alignment = platform::TextAnchor::MiddleCenter;
  return t;
}

}  // namespace UiLook
