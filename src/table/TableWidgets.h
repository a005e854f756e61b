/*
 * Declares the helpers with which table objects are put together in code. Plate and Picture need a
 * rectangle that already exists, while Box, Label and Button make their own under the given
 * parent.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace OvraUiFramework {
// A forward declaration is enough, since only a pointer to the button appears here.
class UIButton;
}

namespace Velmora::TableWidgets {

// The small building blocks of the table's objects.
platform::RectTransform* Box(const std::string& name, platform::RectTransform* parent,
                             platform::Vector2 position, platform::Vector2 size);
// Plates let the pointer through unless hit is set, so decoration does not cover what lies
// beneath.
platform::Image* Plate(platform::RectTransform* rect, platform::Color color, float radius,
                       bool hit = false);
// White is the neutral tint.
platform::Image* Picture(platform::RectTransform* rect, const platform::Sprite* sprite,
                         platform::Color color = platform::Color::white());
// The text starts without content; the caller sets it on the returned object, as Button does for
// its caption.
platform::Text* Label(platform::RectTransform* parent, const std::string& name,
                      platform::Vector2 position, platform::Vector2 size, float fontSize,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                      platform::Color color = platform::Color::white(), bool bold = true);
// A styled button with a caption; onPress runs when it is pressed.
OvraUiFramework::UIButton* Button(const std::string& name, platform::RectTransform* parent,
                                  platform::Vector2 position, platform::Vector2 size,
                                  const std::string& caption, platform::Color color,
                                  std::function<void()> onPress);

}  // namespace Velmora::TableWidgets
