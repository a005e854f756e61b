#pragma once

#include <functional>
#include <string>

#include "core/GameTypes.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"
#include "ui/UiLook.h"

class UIController;
class UIWindow;

// The panels' parts on top of the house look: cards, shades, the skin's buttons, coins and
// switches, shared by the game scene's panels and the menu's windows.
namespace UiLook {

inline constexpr platform::Color kCardFace = platform::Color::Hex(0xfbf7ef);
inline constexpr platform::Color kRowTint = platform::Color::Hex(0xeee6d6);
inline constexpr platform::Color kRowHighlight = platform::Color::Hex(0xfbe7b5);
inline constexpr platform::Color kMuted = platform::Color::Hex(0x5b6a73);

// Compact: the small buttons of list rows.
enum class ButtonKind { Primary, Secondary, Warning, Compact };

// A plate covering the whole parent that dims what is below and takes the pointer.
platform::Image* Shade(platform::RectTransform* parent, float alpha = 0.6f);
// A rounded, shadowed card of `size` centred at `at`.
platform::RectTransform* Card(const std::string& name, platform::RectTransform* parent,
                              platform::Vector2 size, platform::Vector2 at = {});
// A labelled button in the skin's style; onClick runs on its click.
OvraUiFramework::UIButton* TextButton(const std::string& name, platform::RectTransform* parent,
                                      const std::string& text, platform::Vector2 size,
                                      platform::Vector2 at, ButtonKind kind,
                                      std::function<void()> onClick);
// A round button; the caller draws its glyph inside it.
OvraUiFramework::UIButton* RoundButton(const std::string& name, platform::RectTransform* parent,
                                       float diameter, platform::Vector2 at,
                                       std::function<void()> onClick);
// A gold coin.
platform::RectTransform* Coin(platform::RectTransform* parent, float diameter,
                              platform::Vector2 at);
// A box with a tick mark; the tick's object is returned, shown while the switch is on.
platform::SceneObject* TickBox(platform::RectTransform* parent, platform::Vector2 at,
                               std::function<void()> onClick);

// A pop-up window of the controller, hidden until shown: a backdrop that dims what is below
// and a card with the title at the top and a close button at the bottom. Returns the card; the
// window component comes back through `window` when asked for.
platform::RectTransform* WindowCard(UIController& controller, platform::RectTransform* parent,
                                    UIWindows name, const std::string& title,
                                    platform::Vector2 size, UIWindow** window = nullptr);

}  // namespace UiLook
