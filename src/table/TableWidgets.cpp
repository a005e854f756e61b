/*
 * Assembles table objects in code from rectangles, images and texts. Box makes the bare rectangle,
 * Plate and Picture add an image to an existing one, and Label and Button combine these. The
 * returned pointers are for further setup by the caller; nothing is kept here.
 */
#include "table/TableWidgets.h"

#include "ui/UIButton.h"

namespace Velmora::TableWidgets {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;

RectTransform* Box(const std::string& name, RectTransform* parent, Vector2 position, Vector2 size) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

platform::Image* Plate(RectTransform* rect, Color color, float radius, bool hit) {
  auto* image = rect->sceneObject()->AddComponent<platform::Image>();
  // A radius of zero or less gives square corners.
  image->shape = radius > 0 ? platform::Image::Shape::Rounded : platform::Image::Shape::Rectangle;
  image->cornerRadius = radius;
  image->color = color;
  image->raycastTarget = hit;
  return image;
}

platform::Image* Picture(RectTransform* rect, const platform::Sprite* sprite, Color color) {
  auto* image = rect->sceneObject()->AddComponent<platform::Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

platform::Text* Label(RectTransform* parent, const std::string& name, Vector2 position,
                      Vector2 size, float fontSize, platform::TextAnchor alignment, Color color,
                      bool bold) {
  auto* rt = Box(name, parent, position, size);
  auto* text = rt->sceneObject()->AddComponent<platform::Text>();
  text->fontSize = fontSize;
  text->alignment = alignment;
  text->color = color;
  text->bold = bold;
  text->wrap = false;
  // With rich text off, markup characters in a name or caption are shown as they are.
  text->richText = false;
  return text;
}

OvraUiFramework::UIButton* Button(const std::string& name, RectTransform* parent, Vector2 position,
                                  Vector2 size, const std::string& caption, Color color,
                                  std::function<void()> onPress) {
  auto* rt = Box(name, parent, position, size);
  // Half the height as radius rounds the ends fully: a button 60 high gets a radius of 30 and a
  // caption of size 25.2. The plate takes hits because the label and its box add nothing else that
  // is set to catch the press.
  auto* plate = Plate(rt, color, size.y / 2, true);
  plate->shadow = true;
  Label(rt, "Caption", {}, size, size.y * 0.42f)->text = caption;
  auto* button = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  button->_hasAnimationOnEnable = false;
  button->onButtonPressAction = std::move(onPress);
  return button;
}

}  // namespace Velmora::TableWidgets
