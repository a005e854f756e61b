/*
 * Fills the chat window's card with transcript, input line, preset phrases and smileys, and adds
 * an unread dot to the chat button. The popup is created first on the listener object, since the
 * builders write into it or capture it. Typed text, presets and smileys each get a button action
 * that calls the popup or their own UIChatPreset.
 */
#include "table/ChatWindowView.h"

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "table/ChatText.h"
#include "table/GameSceneUIController.h"
#include "table/HudBasics.h"
#include "table/HudParts.h"
#include "table/SmileyArt.h"
#include "table/UIChat.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

namespace {

constexpr float kColumn = 410;
constexpr float kTranscriptHeight = 340;
constexpr float kSmiley = 44;

// Builds a masked viewport with one long text inside it. The ScrollRect goes out through `scroll`,
// the label through the return value.
platform::Text* BuildTranscript(RectTransform* card, platform::ScrollRect*& scroll) {
  RectTransform* view = Node("Transcript", card, {kColumn, kTranscriptHeight}, {-215, 60});
  Plate(view, Hud::kRowTint, 14);
  view->sceneObject()->AddComponent<platform::RectMask>();
  platform::Text* lines = Label("Lines", view, {kColumn - 28, kTranscriptHeight}, {}, 20, kInk);
  lines->alignment = platform::TextAnchor::UpperLeft;
  // The sprites that the tags made by ChatText::Markup refer to by index.
  lines->sprites = SmileyArt::Sprites();
  RectTransform* rt = lines->sceneObject()->GetComponent<RectTransform>();
  // Anchor and pivot both sit at the top centre, so a change in the text's height extends it
  // downwards and leaves its top edge in place, 12 units below the viewport's.
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition({0, -12});
  scroll = view->sceneObject()->AddComponent<platform::ScrollRect>();
  scroll->content = rt;
  return lines;
}

// The send action captures the popup by reference, so the popup has to outlive the button.
platform::InputField* BuildInput(RectTransform* card, UIChatPopup& popup) {
  RectTransform* rt = Node("Input", card, {760, 60}, {-60, -150});
  Plate(rt, Color::white(), 16)->shadow = false;
  platform::Text* typed = Label("Text", rt, {720, 60}, {}, 22, kInk);
  typed->alignment = platform::TextAnchor::MiddleLeft;
  // Keeps the typed text on one line; long input runs on to the right instead of breaking.
  typed->wrap = false;
  platform::Text* hint = Label("Placeholder", rt, {720, 60}, {}, 20, kInk.WithAlpha(0.4f));
  hint->alignment = platform::TextAnchor::MiddleLeft;
  hint->text = Hud::Loc(LKeys::ENTERCHATTEXT);
  auto* field = rt->sceneObject()->AddComponent<platform::InputField>();
  field->textComponent = typed;
  field->placeholder = hint;
  // The same limit that CleanFreeText applies, so the field doesn't accept more than would be
  // sent.
  field->characterLimit = static_cast<int>(ChatText::kMaxTypedChars);
  // The text is read when the button is pressed, not when it is built.
  OvraUiFramework::UIButton* send = Hud::RoundButton(
      "Send", card, 60, {365, -150}, [&popup, field] { popup.SubmitMessage(field->text()); });
  RectTransform* sendRect = send->sceneObject()->GetComponent<RectTransform>();
  sendRect->sceneObject()->GetComponent<platform::Image>()->color = kAccent;
  Label("Arrow", sendRect, {60, 60}, {3, 0}, 30, kPaper, true)->text = "\xE2\x9E\xA4";
  return field;
}

// Makes one preset button without a phrase; the panel calls it through chatButtonPreset.
UIChatPreset* PresetButton(RectTransform* parent) {
  OvraUiFramework::UIButton* button =
      Hud::TextButton("Preset", parent, {}, {200, 52}, {}, Hud::ButtonKind::Compact, {});
  auto* preset = button->sceneObject()->AddComponent<UIChatPreset>();
  button->onButtonPressAction = [preset] { preset->OnPointerClick(); };
  // The child must exist under exactly this name, since the lookup result is used directly.
  preset->chatLabel =
      button->sceneObject()->FindChild("PresetLabel")->GetComponent<platform::Text>();
  return preset;
}

void BuildPresets(RectTransform* card) {
  // The size fits the grid exactly: two columns of 200 with a gap of 10 make 410, and four rows of
  // 52 with three gaps of 10 make 238.
  RectTransform* grid = Node("Presets", card, {kColumn, 238}, {215, 111});
  auto* layout = grid->sceneObject()->AddComponent<platform::GridLayoutGroup>();
  layout->cellSize = {200, 52};
  layout->spacing = {10, 10};
  layout->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 2;
  auto* panel = card->sceneObject()->AddComponent<UIChatPanel>();
  panel->chatPanelParentRect = grid;
  panel->chatButtonPreset = PresetButton;
}

void BuildSmileys(RectTransform* card) {
  RectTransform* row = Node("Smileys", card, {kColumn, kSmiley}, {215, -40});
  const auto& faces = SmileyArt::Sprites();
  // The distance between centres that spreads the smileys over the whole column: (410 - 44) / 7 is
  // about 52.3. The first centre lies at -183 and the last at 183, so both outer edges meet the
  // column's.
  const float step = (kColumn - kSmiley) / static_cast<float>(ChatText::kSmileyCount - 1);
  for (int i = 0; i < ChatText::kSmileyCount; ++i) {
    RectTransform* rt = Node("Smiley" + std::to_string(i), row, {kSmiley, kSmiley},
                             {-kColumn / 2 + kSmiley / 2 + step * static_cast<float>(i), 0});
    platform::Image* face = Plate(rt, Color::white(), 0);
    // SmileyArt has to supply at least kSmileyCount sprites, in the order of the indices that are
    // sent.
    face->sprite = faces[static_cast<std::size_t>(i)];
    face->shadow = false;
    auto* preset = rt->sceneObject()->AddComponent<UIChatPreset>();
    auto* button = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
    button->_hasAnimationOnEnable = false;
    // `i` is captured by value, so each button keeps its own index after the loop ends.
    button->onButtonPressAction = [preset, i] { preset->SendSmily(std::to_string(i)); };
  }
}

// A red dot on the chat button's corner.
platform::SceneObject* UnreadMarker(platform::SceneObject* chatButton) {
  // Without a chat button there is no marker, and the popup's messageNotificationIcon is null.
  if (!chatButton) return nullptr;
  RectTransform* dot =
      Node("Unread", chatButton->GetComponent<RectTransform>(), {18, 18}, {22, 22});
  platform::Image* plate = Plate(dot, kWarn, 0);
  plate->shape = platform::Image::Shape::Ellipse;
  // Otherwise the dot would take presses meant for the button beneath it.
  plate->raycastTarget = false;
  dot->sceneObject()->SetActive(false);
  return dot->sceneObject();
}

}  // namespace

UIChatPopup* BuildChatWindowContent(GameSceneUIController& c, RectTransform* listener,
                                    RectTransform* window, RectTransform* card) {
  auto* popup = listener->sceneObject()->AddComponent<UIChatPopup>();
  popup->chatPopUpRoot = window->sceneObject();
  // Passes the popup's own transcriptScroll to be filled, so this single call sets both fields.
  popup->chatWindowMessageLabel = BuildTranscript(card, popup->transcriptScroll);
  popup->inputField = BuildInput(card, *popup);
  popup->messageNotificationIcon = UnreadMarker(c.chatButton);
  BuildPresets(card);
  BuildSmileys(card);
  return popup;
}

}  // namespace Velmora
