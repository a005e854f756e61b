#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/GameTypes.h"
#include "core/LKeys.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"
#include "ui/UiLook.h"

// Builders of the menu scene's pieces in the house look; positions are centres relative to the
// parent's centre, in the canvas's 1280x720 reference space.
namespace Velmora::MenuWidgets {

// The names the menu scene's builders write with, brought in once with this namespace.
using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

using Action = std::function<void()>;

// A label that follows the language.
platform::Text* LocLabel(const std::string& name, platform::RectTransform* parent,
                         platform::Vector2 size, platform::Vector2 at, float fontSize, LKeys key,
                         platform::Color color = UiLook::kInk, bool bold = false);

// A button of a named style (assets/styles.json) with a label; the label is returned in `label`
// when asked for.
OvraUiFramework::UIButton* Button(const std::string& name, platform::RectTransform* parent,
                                  platform::Vector2 size, platform::Vector2 at, const char* style,
                                  Action onPress, platform::Text** label = nullptr);
// The same with a localized label.
OvraUiFramework::UIButton* TextButton(const std::string& name, platform::RectTransform* parent,
                                      platform::Vector2 size, platform::Vector2 at, LKeys key,
                                      const char* style, Action onPress, float fontSize = 30,
                                      platform::Color color = UiLook::kPaper);
// A round button showing one glyph, as tall as its style makes it.
inline constexpr float kIconSize = 68;
OvraUiFramework::UIButton* IconButton(const std::string& name, platform::RectTransform* parent,
                                      platform::Vector2 at, const char* glyph, Action onPress);
// The same pinned to a corner of its parent (see Pin).
OvraUiFramework::UIButton* CornerIconButton(const std::string& name,
                                            platform::RectTransform* parent,
                                            platform::Vector2 anchor, platform::Vector2 offset,
                                            const char* glyph, Action onPress);

// A single-line entry on a light plate, with a localized placeholder.
platform::InputField* Field(const std::string& name, platform::RectTransform* parent,
                            platform::Vector2 size, platform::Vector2 at, LKeys placeholder,
                            float fontSize, int characterLimit);

// Pins a rectangle to a corner or edge of its parent (anchor and pivot both at `anchor`).
void Pin(platform::RectTransform* rt, platform::Vector2 anchor, platform::Vector2 offset);

// A full-canvas screen that slides in from the right and out to the left.
UIScreen* Screen(platform::RectTransform* parent, UIScreens name);

// A window: a shade over the canvas that catches stray taps, a plate with a title (unless its
// content brings its own) and, when onClose is given, a close button in its corner. The plate is
// returned in `plate`.
UIWindow* Window(platform::RectTransform* parent, UIWindows name, platform::Vector2 plateSize,
                 std::optional<LKeys> title, Action onClose, platform::RectTransform*& plate);

}  // namespace Velmora::MenuWidgets
