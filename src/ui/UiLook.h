#pragma once

#include <string>

#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The house look of the overlay and the framework's sample panels: colours and small builders
// of rounded plates and labels.
namespace UiLook {

inline constexpr platform::Color kInk = platform::Color::Hex(0x1d2a33);
inline constexpr platform::Color kPaper = platform::Color::Hex(0xfbf7ef);
inline constexpr platform::Color kAccent = platform::Color::Hex(0x2e8b57);
inline constexpr platform::Color kWarn = platform::Color::Hex(0xc0392b);
inline constexpr platform::Color kGold = platform::Color::Hex(0xf2b84b);
inline constexpr platform::Color kShade{0.05f, 0.08f, 0.1f, 0.6f};

// A rectangle of `size` at `at` (its centre, relative to the parent's centre).
platform::RectTransform* Node(const std::string& name, platform::RectTransform* parent,
                              platform::Vector2 size, platform::Vector2 at = {});
// The same covering the whole parent.
platform::RectTransform* Fill(const std::string& name, platform::RectTransform* parent);
platform::Image* Plate(platform::RectTransform* rt, platform::Color color, float radius,
                       bool shadow = false);
platform::Text* Label(const std::string& name, platform::RectTransform* parent,
                      platform::Vector2 size, platform::Vector2 at, float fontSize,
                      platform::Color color = kInk, bool bold = false);

}  // namespace UiLook
