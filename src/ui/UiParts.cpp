/*
 * Assembles plates, labels and buttons into finished panel parts, up to a whole pop-up window. The
 * smaller builders make a rectangle, put a plate on it and then add the button or the children
 * that lie on top. WindowCard combines several of them and ties the result to its controller: the
 * window joins the controller's list, and its Close button asks the controller to hide it by name.
 */
#include "ui/UiParts.h"

#include "core/EnumNames.h"
#include "ui/UIController.h"
#include "ui/UILocalization.h"
#include "ui/UIStyleLibrary.h"
#include "ui/UIWindow.h"

namespace UiLook {

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::Vector2;

namespace {

const char* StyleName(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Secondary:
      return "Secondary";
    case ButtonKind::Warning:
      return "Warning";
    case ButtonKind::Compact:
      return "Compact";
    case ButtonKind::Primary:
      // Primary leaves the switch and shares the final return, so a value outside the enum also
      // gets a name.
      break;
  }
  return "Primary";
}

// Gives the colour of the plate that TextButton draws; the style for the same kind is looked up
// separately, in MakeButton.
Color FallbackColor(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Secondary:
      return Color::Hex(0x3b5566);
    case ButtonKind::Warning:
      return kWarn;
    case ButtonKind::Compact:
      return Color::Hex(0x3b5566);
    case ButtonKind::Primary:
      break;
  }
  return kAccent;
}

OvraUiFramework::UIButton* MakeButton(RectTransform* rt, ButtonKind kind,
                                      std::function<void()> onClick) {
  auto* b = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->style = OvraUiFramework::UIStyleLibrary::Shared().Button(StyleName(kind));
  b->_hasAnimationOnEnable = false;
  b->onButtonPressAction = std::move(onClick);
  return b;
}

}  // namespace

Image* Shade(RectTransform* parent, float alpha) {
  // The given alpha takes the place of the one in kShade; radius 0 keeps the corners square, so
  // the parent is covered right into them.
  Image* shade = Plate(Fill("Shade", parent), kShade.WithAlpha(alpha), 0);
  shade->raycastTarget = true;
  return shade;
}

RectTransform* Card(const std::string& name, RectTransform* parent, Vector2 size, Vector2 at) {
  RectTransform* card = Node(name, parent, size, at);
  Plate(card, kCardFace, 28, true);
  return card;
}

OvraUiFramework::UIButton* TextButton(const std::string& name, RectTransform* parent,
                                      const std::string& text, Vector2 size, Vector2 at,
                                      ButtonKind kind, std::function<void()> onClick) {
  RectTransform* rt = Node(name, parent, size, at);
  // The corner radius follows the height: a button 60 high gets about 23, a little under the 30
  // that would make its ends half circles.
  Plate(rt, FallbackColor(kind), size.y / 2.6f, true);
  // The text area is 20 narrower than the button, 10 on each side, and the font is 0.4 of the
  // height: 24 for a button 60 high.
  Label(name + "Label", rt, {size.x - 20, size.y}, {}, size.y * 0.4f, kPaper, true)->text = text;
  return MakeButton(rt, kind, std::move(onClick));
}

OvraUiFramework::UIButton* RoundButton(const std::string& name, RectTransform* parent,
                                       float diameter, Vector2 at, std::function<void()> onClick) {
  RectTransform* rt = Node(name, parent, {diameter, diameter}, at);
  Image* plate = Plate(rt, kPaper, 0);
  // Set after Plate, which chose a rectangle for radius 0.
  plate->shape = Image::Shape::Ellipse;
  auto* b = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->_hasAnimationOnEnable = false;
  b->onButtonPressAction = std::move(onClick);
  return b;
}

RectTransform* Coin(RectTransform* parent, float diameter, Vector2 at) {
  RectTransform* coin = Node("Coin", parent, {diameter, diameter}, at);
  Image* rim = Plate(coin, Color::Hex(0xc98a1b), 0);
  rim->shape = Image::Shape::Ellipse;
  // Neither disc takes the pointer, so a coin laid on a button doesn't block its clicks.
  rim->raycastTarget = false;
  // A coin 100 wide has a face of 74, which leaves a rim 13 wide all round.
  const float inner = diameter * 0.74f;
  Image* face = Plate(Node("Face", coin, {inner, inner}), kGold, 0);
  face->shape = Image::Shape::Ellipse;
  face->raycastTarget = false;
  return coin;
}

platform::SceneObject* TickBox(RectTransform* parent, Vector2 at, std::function<void()> onClick) {
  RectTransform* box = Node("TickBox", parent, {56, 56}, at);
  Plate(box, kRowTint, 12);
  auto* b = box->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->_hasAnimationOnEnable = false;
  b->onButtonPressAction = std::move(onClick);
  RectTransform* tick = Node("Tick", box, {40, 40});
  Image* mark = Plate(tick, kAccent, 9);
  // The mark lies over most of the box; without this it would take the clicks meant for the button
  // beneath.
  mark->raycastTarget = false;
  Label("Check", tick, {40, 40}, {}, 30, kPaper, true)->text = "\xE2\x9C\x93";
  // The check sign is a child of the tick, so switching this one object hides both and leaves the
  // box in view.
  return tick->sceneObject();
}

RectTransform* WindowCard(UIController& controller, RectTransform* parent, UIWindows name,
                          const std::string& title, Vector2 size, UIWindow** window) {
  // Windows slide in from below the screen of the 720-high reference canvas.
  constexpr float kSlide = 720;
  RectTransform* rt = Fill(std::string(enums::Name(name)), parent);
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* w = rt->sceneObject()->AddComponent<UIWindow>();
  w->panelEntryPos = {0, -kSlide};
  // Entry and exit are the same point, so the window leaves downwards, the way it came.
  w->panelExitPos = {0, -kSlide};
  w->windowName = name;
  controller.windows.push_back(w);
  Shade(rt);
  RectTransform* card = Card("Card", rt, size);
  // The offset is from the card's centre: on a card 600 high the title sits at 250, which is 50
  // below the top edge.
  Label("Title", card, {size.x - 60, 56}, {0, size.y / 2 - 50}, 34, kInk, true)->text = title;
  TextButton("Close", card, OvraUiFramework::UILocalization::text(LKeys::CLOSE), {220, 60},
             {0, -size.y / 2 + 52}, ButtonKind::Secondary,
             [&controller, name] { controller.HideWindow(name, {}); });
  rt->sceneObject()->SetActive(false);
  if (window) *window = w;
  return card;
}

}  // namespace UiLook
