/*
 * Builds a small interactive scene in code: cards to drag into slots, a scrolling list, a name
 * field and a panel that fades in and out. BuildSampleScene makes the canvas and hands it to the
 * builders, which share the small helpers for boxes, plates, labels and buttons. A drag runs
 * through SampleCard, while the slot under the pointer leaves its mark in the card's droppedOn,
 * which has to happen before the card's OnEndDrag reads it. Button subscriptions are held by a
 * component on the canvas. The optional demo feeds pointer and text events into the same handlers
 * a player would reach.
 */
#include "SampleScene.h"

#include <string>

#include "platform/math/Vector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// One colour for each card made in BuildCards, which indexes this array directly, so more cards
// need more entries.
const Color kColours[] = {Color::Hex(0xd93a3a), Color::Hex(0x2f7de1), Color::Hex(0x2fa84f),
                          Color::Hex(0xf2b632), Color::Hex(0x8e5bd6)};

// Offsets add up through the parents: Card3 at (0, 0) in the hand at (0, -40) in the table at
// (-150, 0) lies at (-150, -40) on the canvas.
RectTransform* Box(const std::string& name, RectTransform* parent, Vector2 pos, Vector2 size) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// The image goes on the box's own object, where SampleCard later looks for it to switch its
// raycast target.
Image* Plate(RectTransform* rt, Color c, float radius) {
  auto* img = rt->sceneObject()->AddComponent<Image>();
  img->shape = Image::Shape::Rounded;
  img->cornerRadius = radius;
  img->color = c;
  return img;
}

// The text gets a child object of its own, stretched over the parent. That child counts in
// childCount, which Slot::OnDrop allows for.
Text* Label(RectTransform* parent, const std::string& text, float size, TextAnchor align,
            Color c = Color::white()) {
  auto* rt = RectTransform::Create("Label", parent);
  rt->Stretch();
  auto* t = rt->sceneObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = c;
  return t;
}

class Slot;

// A card of the row: dragged with the pointer, it snaps into a slot it is dropped on and
// flies back home otherwise.
class SampleCard : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  RectTransform* table = nullptr;  // the layer dragged cards move in
  // Set by the slot that accepts the card and read when the drag ends; null sends the card home.
  // It keeps its value after landing, so each new drag clears it first.
  Slot* droppedOn = nullptr;

  void OnBeginDrag(PointerEventData&) override {
    auto* rt = GetComponent<RectTransform>();
    _home = rt->parentRect();
    _homePosition = rt->anchoredPosition();
    droppedOn = nullptr;
    _velocity = {};
    // A card caught while still gliding from its last release would otherwise be moved by that
    // tween and the pointer at once.
    Tweener::Current().Cancel(sceneObject());
    // Centre anchors, so a slot's (0, 0) is its middle wherever the card came from.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The home parent and position are stored above because this call replaces the parent. Leaving
    // a slot also lowers its child count, which frees it for another card.
    rt->SetParent(table, true);
    rt->SetAsLastSibling();
    // The card travels under the pointer and would hide the slot from the raycast; OnEndDrag turns
    // this back on so that the card can be picked up again.
    GetComponent<Image>()->raycastTarget = false;
    Tweener::Current().Value(sceneObject(), rt->localScale(), Vector3{1.1f, 1.1f, 1}, 0.15f,
                             [rt](Vector3 s) { rt->SetLocalScale(s); });
  }

  void OnDrag(PointerEventData& e) override {
    auto* rt = GetComponent<RectTransform>();
    // Aims 40 units above the pointer, in the table's own coordinates, which fit because the table
    // is the card's parent during the drag.
    Vector2 target = table->ScreenPointToLocalPointInRectangle(e.position) + Vector2{0, 40};
    // With a smoothing time of 0.001 s against a step of 1/30 s, the card practically reaches the
    // target at each event.
    rt->SetLocalPosition(SmoothDamp(rt->localPosition(), target, _velocity, 0.001f, 1.0f / 30));
  }

  void OnEndDrag(PointerEventData&) override;

 private:
  RectTransform* _home = nullptr;
  Vector2 _homePosition;
  Vector2 _velocity;
};

// A drop target: takes one card at a time.
class Slot : public Component, public IDropHandler {
 public:
  void OnDrop(PointerEventData& e) override {
    SceneObject* dragged = e.pointerDrag.get();
    auto* card = dragged ? dragged->GetComponent<SampleCard>() : nullptr;
    // The slot's label is always one child, so a count of 1 means empty and 2 means a card is
    // already there. A refused card keeps droppedOn null and flies home.
    if (card && GetComponent<RectTransform>()->childCount() <= 1) card->droppedOn = this;
  }
};

void SampleCard::OnEndDrag(PointerEventData&) {
  auto* rt = GetComponent<RectTransform>();
  GetComponent<Image>()->raycastTarget = true;
  RectTransform* target = droppedOn ? droppedOn->GetComponent<RectTransform>() : _home;
  const Vector2 to = droppedOn ? Vector2{0, 0} : _homePosition;
  // The parent changes before the tween reads the anchored position, since that position is
  // relative to the parent. The glide then ends at the slot's middle or at the stored home
  // position.
  rt->SetParent(target, true);
  Tweener& tw = Tweener::Current();
  tw.Value(sceneObject(), rt->anchoredPosition(), to, 0.25f, [rt](Vector2 p) {
      rt->SetAnchoredPosition(p);
    }).SetEase(droppedOn ? Ease::OutBack : Ease::OutCubic);
  tw.Value(sceneObject(), rt->localScale(), Vector3{1, 1, 1}, 0.25f,
           [rt](Vector3 s) { rt->SetLocalScale(s); });
}

// Fades a panel in and out with its canvas group.
void FadePanel(RectTransform* panel, bool show) {
  auto* group = panel->sceneObject()->GetComponent<CanvasGroup>();
  // The panel is inactive while hidden, so it has to be switched on before the fade; hiding
  // switches it off only once the fade has ended.
  if (show) panel->sceneObject()->SetActive(true);
  // Changes at once rather than with the alpha, so a panel that is fading out no longer takes
  // clicks.
  group->blocksRaycasts = show;
  Tweener::Current()
      .Value(panel->sceneObject(), group->alpha, show ? 1.0f : 0.0f, 0.35f,
             [group](float a) { group->alpha = a; })
      .SetEase(show ? Ease::OutCirc : Ease::InCirc)
      .OnComplete([panel, show] {
        if (!show) panel->sceneObject()->SetActive(false);
      });
}

Button* MakeButton(RectTransform* parent, const std::string& text, Vector2 pos, Vector2 size,
                   Color c) {
  auto* rt = Box("Button", parent, pos, size);
  auto* img = Plate(rt, c, 14);
  img->shadow = true;
  auto* b = rt->sceneObject()->AddComponent<Button>();
  b->normalColor = c;
  b->highlightedColor = Color::Lerp(c, Color::white(), 0.15f);
  b->pressedColor = Color::Lerp(c, Color::black(), 0.2f);
  // The label covers the whole button, so it is taken out of the raycast and the pointer meets the
  // plate beneath.
  Label(rt, "<b>" + text + "</b>", 24, TextAnchor::MiddleCenter)->raycastTarget = false;
  return b;
}

// Keeps the subscriptions of the sample's buttons for the life of the scene.
class Wiring : public Component {
 public:
  SubscriptionList subscriptions;
};

void BuildCards(RectTransform* canvas, RectTransform* table) {
  for (int i = 0; i < 3; ++i) {
    // Slot centres lie at x -360, -190 and -20, which leaves 40 units between slots 130 wide.
    auto* slot = Box("Slot", table, {-360.0f + i * 170, 150}, {130, 180});
    auto* img = Plate(slot, Color(1, 1, 1, 0.12f), 14);
    (void)img;
    slot->sceneObject()->AddComponent<Slot>();
    Label(slot, "<size=20>slot " + std::to_string(i + 1) + "</size>", 20, TextAnchor::LowerCenter,
          Color(1, 1, 1, 0.5f))
        ->raycastTarget = false;
  }
  auto* hand = Box("Hand", table, {0, -40}, {700, 200});
  for (int i = 0; i < 5; ++i) {
    auto* card = Box("Card" + std::to_string(i + 1), hand, {-280.0f + i * 140, 0}, {120, 170});
    auto* img = Plate(card, Color::Hex(0xfaf7f0), 14);
    img->shadow = true;
    auto* face = Box("Face", card, {0, 0}, {100, 150});
    Plate(face, kColours[i], 10)->raycastTarget = false;
    Label(face, "<b>" + std::to_string(i + 3) + "</b>", 64, TextAnchor::MiddleCenter)
        ->raycastTarget = false;
    // Cards are dragged in the table layer, the parent of both the slots and the hand.
    card->sceneObject()->AddComponent<SampleCard>()->table = table;
  }
  (void)canvas;
}

RectTransform* BuildSideBar(RectTransform* canvas) {
  auto* side = Box("Side", canvas, {450, -20}, {320, 520});
  Plate(side, Color(0, 0, 0, 0.25f), 18)->raycastTarget = false;
  auto* view = Box("List", side, {0, 60}, {290, 360});
  Plate(view, Color(0, 0, 0, 0.25f), 10);
  view->sceneObject()->AddComponent<RectMask>();
  auto* content = RectTransform::Create("Content", view);
  // Anchored and pivoted at the top edge, so the content grows downwards as the fitter sets its
  // height from the rows.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  auto* column = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 6;
  column->padding = {8, 8, 8, 8};
  // The rows are created with width 0 and get their real width from the column.
  column->childControlWidth = true;
  column->childForceExpandWidth = true;
  content->sceneObject()->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 20; ++i) {
    auto* item = Box("Row", content, {0, 0}, {0, 44});
    Plate(item, i % 2 ? Color(1, 1, 1, 0.10f) : Color(1, 1, 1, 0.18f), 8)->raycastTarget = false;
    Label(item,
          "  Row " + std::to_string(i + 1) + "  <color=#ffd34d>" + std::to_string((i + 1) * 50) +
              "</color>",
          22, TextAnchor::MiddleLeft);
  }
  // Rows of 44 with gaps of 6 and padding of 8 need 20 * 44 + 19 * 6 + 16 = 1010 units, against a
  // view of 360, so there is something to scroll.
  auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
  scroll->content = content;

  auto* fieldRt = Box("Name", side, {0, -175}, {290, 56});
  Plate(fieldRt, Color::Hex(0xfaf7f0), 10);
  auto* field = fieldRt->sceneObject()->AddComponent<InputField>();
  field->characterLimit = 16;
  field->textComponent = Label(fieldRt, "", 24, TextAnchor::MiddleLeft, Color::Hex(0x1b1b1b));
  field->textComponent->sceneObject()->GetComponent<RectTransform>()->Stretch({12, 0}, {12, 0});
  field->placeholder =
      Label(fieldRt, "Type a name", 24, TextAnchor::MiddleLeft, Color(0, 0, 0, 0.4f));
  field->placeholder->sceneObject()->GetComponent<RectTransform>()->Stretch({12, 0}, {12, 0});
  return side;
}

RectTransform* BuildPanel(RectTransform* canvas, Wiring& wiring) {
  auto* panel = Box("Panel", canvas, {-150, -245}, {600, 200});
  auto* group = panel->sceneObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* plate = Plate(panel, Color::Hex(0x23324a), 22);
  plate->shadow = true;
  plate->shadowSpread = 18;
  auto* body = Box("Body", panel, {0, 30}, {560, 120});
  Label(body,
        "<size=32><b>A faded panel</b></size>\n<color=#ffd34d>Canvas groups</color> fade whole "
        "trees and stop the pointer while hidden.",
        26, TextAnchor::UpperCenter);
  auto* close = MakeButton(panel, "Close", {0, -62}, {180, 56}, Color::Hex(0xd93a3a));
  wiring.subscriptions += close->onClick.Subscribe([panel] { FadePanel(panel, false); });
  // Starts inactive with alpha 0, the state a finished fade-out leaves, so the first opening fades
  // from 0 like later ones.
  panel->sceneObject()->SetActive(false);
  return panel;
}

// The scripted demo: press, drag and release like a player would.
class Demo : public Component {
 protected:
  void Start() override {
    auto& events = EventSystem::Current();
    // At 1280x720 this takes Card3 by its middle, (640 - 150, 360 - 40), and drops it in the
    // second slot. With the 40 units of lift the card ends at (300, 510), the middle of that slot.
    InvokeDelayed(0.2, [&events] { events.InjectDrag({490, 320}, {300, 470}, 6); });
    // The middle of the "Open panel" button: (640 + 450, 360 + 290).
    InvokeDelayed(0.8, [&events] { events.InjectClick({1090, 650}); });
    // The click comes first because it gives the name field the focus, and the text goes to the
    // focused field. Moving any of these boxes means changing the points here too.
    InvokeDelayed(1.0, [&events] {
      events.InjectClick({1090, 165});
      events.InjectText("Velmora");
    });
  }
};

}  // namespace

void BuildSampleScene(App& app, bool demo) {
  app.clearColor = Color::Hex(0x0f3d27);
  auto* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<Canvas>();
  auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
  // The positions and sizes in this scene are written for this resolution.
  scaler->referenceResolution = {1280, 720};
  auto* wiring = canvas->sceneObject()->AddComponent<Wiring>();

  auto* background = RectTransform::Create("Felt", canvas);
  background->Stretch();
  auto* felt = background->sceneObject()->AddComponent<Image>();
  felt->gradient = true;
  felt->color = Color::Hex(0x1f6b45);
  felt->gradientBottom = Color::Hex(0x0b2e1d);
  // The felt fills the canvas and is only a backdrop, so the pointer passes through it.
  felt->raycastTarget = false;

  auto* header = Box("Header", canvas, {-150, 300}, {900, 90});
  Label(header,
        "<size=44><b>Velmora</b></size> engine sample\n<size=22>Drag a <color=#ffd34d>card</color> "
        "onto a slot, open the <color=#7fc4ff>panel</color>, scroll the list.</size>",
        30, TextAnchor::MiddleLeft);

  auto* table = Box("Table", canvas, {-150, 0}, {900, 720});
  BuildCards(canvas, table);
  BuildSideBar(canvas);
  // Built after the table, so that the panel comes later among the canvas's children than the
  // cards it may overlap.
  auto* panel = BuildPanel(canvas, *wiring);
  auto* open = MakeButton(canvas, "Open panel", {450, 290}, {240, 64}, Color::Hex(0x2f7de1));
  wiring->subscriptions += open->onClick.Subscribe([panel] { FadePanel(panel, true); });
  // Added last, when the card, button and field that its script aims at already exist.
  if (demo) canvas->sceneObject()->AddComponent<Demo>();
  (void)app;
}
