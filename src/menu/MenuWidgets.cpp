/*
 * Builds the menu's labels, buttons, entry fields, screens and windows from nodes, plates and
 * components, and hands the caller a raw pointer to set up further. The small builders carry the
 * larger ones: the buttons end in one helper that attaches style and action, and a window takes
 * its title and close button from the same functions a screen's content uses. Text given by key
 * goes through a localizing component, while glyphs are written directly.
 */
#include "menu/MenuWidgets.h"

#include "platform/ui/Canvas.h"
#include "ui/UIStyleLibrary.h"
#include "ui/UIText.h"

namespace Velmora::MenuWidgets {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

namespace {

// Makes a finished rectangle pressable. The style is looked up by name in the shared library, so
// `style` must be a name that library knows.
OvraUiFramework::UIButton* MakeButton(RectTransform* rt, const char* style, Action onPress) {
  auto* b = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->style = OvraUiFramework::UIStyleLibrary::Shared().Button(style);
  b->_hasAnimationOnEnable = false;
  b->onButtonPressAction = std::move(onPress);
  return b;
}

}  // namespace

platform::Text* LocLabel(const std::string& name, RectTransform* parent, Vector2 size, Vector2 at,
                         float fontSize, LKeys key, Color color, bool bold) {
  platform::Text* label = Label(name, parent, size, at, fontSize, color, bold);
  // No text is written here: the label carries only its key, and the component supplies the words.
  label->sceneObject()->AddComponent<OvraUiFramework::UILocalizedText>()->key = key;
  return label;
}

OvraUiFramework::UIButton* Button(const std::string& name, RectTransform* parent, Vector2 size,
                                  Vector2 at, const char* style, Action onPress,
                                  platform::Text** label) {
  RectTransform* rt = Node(name, parent, size, at);
  // Half the height caps the value for low buttons: a height of 30 gives 15, while a height of 60
  // stops at 22.
  Plate(rt, Color::white(), std::min(size.y / 2, 22.0f), true);
  auto* text = Label(name + "Label", rt, {size.x - 16, size.y - 8}, {}, 30, kPaper, true);
  // The label is still empty at this point, so a caller that wants words on the button has to ask
  // for it and fill it.
  if (label) *label = text;
  return MakeButton(rt, style, std::move(onPress));
}

OvraUiFramework::UIButton* TextButton(const std::string& name, RectTransform* parent, Vector2 size,
                                      Vector2 at, LKeys key, const char* style, Action onPress,
                                      float fontSize, Color color) {
  // Button always fills this pointer before it returns, which is why it is used below without a
  // check. Its standard size and colour are then replaced by the ones asked for.
  platform::Text* label = nullptr;
  auto* b = Button(name, parent, size, at, style, std::move(onPress), &label);
  label->fontSize = fontSize;
  label->color = color;
  label->sceneObject()->AddComponent<OvraUiFramework::UILocalizedText>()->key = key;
  return b;
}

OvraUiFramework::UIButton* IconButton(const std::string& name, RectTransform* parent, Vector2 at,
                                      const char* glyph, Action onPress) {
  RectTransform* rt = Node(name, parent, {kIconSize, kIconSize}, at);
  // With equal sides the ellipse is a circle.
  Plate(rt, Color::white(), kIconSize / 2, true)->shape = platform::Image::Shape::Ellipse;
  Label(name + "Glyph", rt, {kIconSize, kIconSize}, {0, 2}, kIconSize * 0.5f, kPaper, true)->text =
      glyph;
  return MakeButton(rt, "Icon", std::move(onPress));
}

OvraUiFramework::UIButton* CornerIconButton(const std::string& name, RectTransform* parent,
                                            Vector2 anchor, Vector2 offset, const char* glyph,
                                            Action onPress) {
  // The button keeps its own pivot (its style sets it); the pinned holder places it.
  RectTransform* holder = Node(name + "Corner", parent, {kIconSize, kIconSize});
  Pin(holder, anchor, offset);
  // The result is the button, not its holder: moving it shifts it within the holder, and the
  // corner placement stays with the holder.
  return IconButton(name, holder, {}, glyph, std::move(onPress));
}

platform::InputField* Field(const std::string& name, RectTransform* parent, Vector2 size,
                            Vector2 at, LKeys placeholder, float fontSize, int characterLimit) {
  RectTransform* rt = Node(name, parent, size, at);
  auto* plate = Plate(rt, Color::white(), 16);
  plate->shadow = false;
  // Text and placeholder share one box, 40 narrower than the plate: a 400 wide field leaves 360,
  // so 20 on each side.
  auto* text = Label(name + "Text", rt, {size.x - 40, size.y}, {}, fontSize, kInk, true);
  auto* hint = LocLabel(name + "Placeholder", rt, {size.x - 40, size.y}, {}, fontSize * 0.85f,
                        placeholder, kInk.WithAlpha(0.4f));
  auto* field = rt->sceneObject()->AddComponent<platform::InputField>();
  field->textComponent = text;
  field->placeholder = hint;
  field->characterLimit = characterLimit;
  return field;
}

// With the pivot on the anchor too, the offset is the distance between matching corners: anchor
// {1, 1} with offset {-20, -20} puts the rectangle's own corner 20 units in from its parent's on
// both axes.
void Pin(RectTransform* rt, Vector2 anchor, Vector2 offset) {
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetAnchoredPosition(offset);
}

UIScreen* Screen(RectTransform* parent, UIScreens name) {
  RectTransform* rt = Fill(std::string(enums::Name(name)), parent);
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* screen = rt->sceneObject()->AddComponent<UIScreen>();
  screen->screenName = name;
  // Each position is a full canvas width away, so the screen is wholly out of view at both ends of
  // its slide.
  screen->panelEntryPos = {1280, 0};
  screen->panelExitPos = {-1280, 0};
  return screen;
}

UIWindow* Window(RectTransform* parent, UIWindows name, Vector2 plateSize,
                 std::optional<LKeys> title, Action onClose, RectTransform*& plate) {
  RectTransform* rt = Fill(std::string(enums::Name(name)), parent);
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  // The shade keeps taps from reaching the screen under the window.
  Plate(Fill("Shade", rt), kShade, 0);
  plate = Node("Plate", rt, plateSize);
  Plate(plate, kPaper, 28, true);
  if (title) {
    // On a plate 800 by 600 the title is 660 wide with its centre at y 248.
    LocLabel("Title", plate, {plateSize.x - 140, 64}, {0, plateSize.y / 2 - 52}, 36, *title, kInk,
             true);
  }
  if (onClose) {
    // On the same plate the button's centre is {352, 252}; at 68 across, it ends 14 units short of
    // the plate's edges.
    IconButton("Close", plate, {plateSize.x / 2 - 48, plateSize.y / 2 - 48}, "\u2715",
               std::move(onClose));
  }
  auto* window = rt->sceneObject()->AddComponent<UIWindow>();
  window->windowName = name;
  // The plate slides; the shade only fades with the window.
  window->myTrans = plate;
  // Entry and exit are the same point, one canvas height away, so the plate leaves the way it
  // came.
  window->panelEntryPos = {0, -720};
  window->panelExitPos = {0, -720};
  return window;
}

}  // namespace Velmora::MenuWidgets
