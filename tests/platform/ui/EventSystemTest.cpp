/*
 * Checks how injected pointer and key input reaches components, and how canvases decide what is
 * hit and drawn. Input is queued first and handled when a frame or Process runs, so the
 * expectations follow that call. Handlers write to a journal, which lets the drag tests compare
 * the exact order of begin, drag, drop and end. DragFixture places two drop targets apart from
 * each other, with a card lying over the first.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {

// A card that can be dragged; it turns its raycast off while dragged, as the table's cards do,
// so that the drop goes to what is under it.
class DragCard : public Component,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  DragCard(Journal& j, bool refuse = false) : _j(j), _refuse(refuse) {}
  void OnBeginDrag(PointerEventData& e) override {
    _j.push_back("begin");
    if (_refuse) {
      // Clearing pointerDrag is how a handler turns the drag down: no drag, drop or end call
      // follows.
      e.pointerDrag = nullptr;
      return;
    }
    // Needs an Image on the same object, which Box supplies.
    GetComponent<Image>()->raycastTarget = false;
  }
  void OnDrag(PointerEventData& e) override {
    // Drag calls in a row become one entry, so the journal does not depend on how many moves a
    // drag is split into.
    if (_j.empty() || _j.back() != "drag") _j.push_back("drag");
    auto* rt = GetComponent<RectTransform>();
    rt->SetPosition(e.position);
  }
  void OnEndDrag(PointerEventData&) override {
    _j.push_back("end");
    // Turned on again so that the card can be picked up another time.
    GetComponent<Image>()->raycastTarget = true;
  }

 private:
  Journal& _j;
  bool _refuse;
};

class DropTarget : public Component, public IDropHandler {
 public:
  explicit DropTarget(Journal& j) : _j(j) {}
  void OnDrop(PointerEventData& e) override {
    // Adds the dragged object's name when there is one, as in "drop:B:Card".
    _j.push_back("drop:" + name() + (e.pointerDrag ? ":" + e.pointerDrag->name() : ""));
  }

 private:
  Journal& _j;
};

struct DragFixture : UiFixture {
  Journal j;
  RectTransform* a = Box("A", {300, 300}, {200, 200});
  RectTransform* b = Box("B", {900, 300}, {200, 200});
  // Created after A at the same place, so it lies on top and the press at (300, 300) hits the
  // card.
  RectTransform* card = Box("Card", {300, 300}, {80, 120});
  DragFixture() {
    a->sceneObject()->AddComponent<DropTarget>(j);
    b->sceneObject()->AddComponent<DropTarget>(j);
  }
};

}  // namespace

TEST(DragAndDrop, DropOnAnotherTargetComesBeforeEndDrag) {
  DragFixture f;
  f.card->sceneObject()->AddComponent<DragCard>(f.j);
  // B spans 800 to 1000 across and 200 to 400 up, so the release falls inside it. By then the card
  // lies over B as well and would take the hit if its raycast were still on.
  f.events().InjectDrag({300, 300}, {900, 320});
  f.Frame();
  EXPECT_EQ(f.j, (Journal{"begin", "drag", "drop:B:Card", "end"}));
  EXPECT_NEAR(f.card->position().x, 900, 0.01);
}

TEST(DragAndDrop, DropOutsideAnyTargetDeliversNoDrop) {
  DragFixture f;
  f.card->sceneObject()->AddComponent<DragCard>(f.j);
  // The release point lies outside both targets. The drag still ends properly, just without a
  // drop.
  f.events().InjectDrag({300, 300}, {640, 650});
  f.Frame();
  EXPECT_EQ(f.j, (Journal{"begin", "drag", "end"}));
}

TEST(DragAndDrop, RefusedBeginDragStartsNoDrag) {
  DragFixture f;
  f.card->sceneObject()->AddComponent<DragCard>(f.j, /*refuse=*/true);
  // Released over B, which would accept a drop, so the missing entry comes from the refusal and
  // not from the place.
  f.events().InjectDrag({300, 300}, {900, 300});
  f.Frame();
  EXPECT_EQ(f.j, (Journal{"begin"}));
  EXPECT_FALSE(f.events().isDragging());
  EXPECT_NEAR(f.card->position().x, 300, 0.01);
}

TEST(DragAndDrop, SmallMovesStayAPressNotADrag) {
  DragFixture f;
  f.card->sceneObject()->AddComponent<DragCard>(f.j);
  // A move of about 2.2 pixels is too short to count as a drag, so not even begin is called.
  f.events().InjectDrag({300, 300}, {302, 301});
  f.Frame();
  EXPECT_TRUE(f.j.empty());
}

TEST(Pointer, EnterAndExitFollowTheHoveredObject) {
  struct Hover : Component, IPointerEnterHandler, IPointerExitHandler {
    explicit Hover(Journal& j) : j(j) {}
    void OnPointerEnter(PointerEventData&) override { j.push_back("enter:" + name()); }
    void OnPointerExit(PointerEventData&) override { j.push_back("exit:" + name()); }
    Journal& j;
  };
  UiFixture f;
  Journal j;
  auto* panel = f.Box("Panel", {400, 400}, {400, 400});
  auto* inner = f.Box("Inner", {400, 400}, {100, 100}, panel);
  panel->sceneObject()->AddComponent<Hover>(j);
  inner->sceneObject()->AddComponent<Hover>(j);
  // The points lie on the panel, on the inner box, on the panel again and outside both.
  for (Vector2 p : {Vector2{300, 300}, Vector2{400, 400}, Vector2{300, 300}, Vector2{1000, 100}}) {
    f.events().InjectPointerMove(p);
  }
  // One call handles the four queued moves in turn; looking just at the last position would miss
  // every entry.
  f.events().Process();
  // Moving onto a child does not leave its parent, so the panel is entered once and exited once.
  EXPECT_EQ(j, (Journal{"enter:Panel", "enter:Inner", "exit:Inner", "exit:Panel"}));
}

TEST(Pointer, CanvasGroupsBlockOrPassThePointer) {
  UiFixture f;
  int back = 0, front = 0;
  auto* under = f.Box("Under", {640, 360}, {300, 300});
  auto s1 = under->sceneObject()->AddComponent<Button>()->onClick.Subscribe([&] { ++back; });
  // Same place and size as Under but created later, so it takes the first click.
  auto* over = f.Box("Over", {640, 360}, {300, 300});
  auto s2 = over->sceneObject()->AddComponent<Button>()->onClick.Subscribe([&] { ++front; });
  f.events().InjectClick({640, 360});
  f.events().Process();
  EXPECT_EQ(front, 1);
  auto* group = over->sceneObject()->AddComponent<CanvasGroup>();
  // The group lets the pointer through its whole object, so the next click reaches the button
  // behind and front stays at 1.
  group->blocksRaycasts = false;
  f.events().InjectClick({640, 360});
  f.events().Process();
  EXPECT_EQ(back, 1);
  EXPECT_EQ(front, 1);
  // A higher canvas is hit before a lower one whatever the creation order.
  auto* top = RectTransform::Create("Top");
  // Created last, but -1 places this canvas below the fixture's own, so its box must not win the
  // raycast.
  top->sceneObject()->AddComponent<Canvas>()->sortingOrder = -1;
  auto* low = f.Box("Low", {640, 360}, {50, 50}, top);
  // The answer is Under and not Over because Over's group still lets the pointer through.
  EXPECT_EQ(f.ui.Raycast({640, 360})->sceneObject(), under->sceneObject());
  (void)low;
}

TEST(Keys, EscapeIsSeenThisFrameAndNotTheNext) {
  UiFixture f;
  std::vector<Key> pressed;
  auto sub = f.events().keyPressed.Subscribe([&](Key k) { pressed.push_back(k); });
  f.events().InjectKey(Key::Escape);
  f.Frame();
  // The key counts as down for the frame that handled it. The event, in contrast, is sent once and
  // not repeated in the second frame.
  EXPECT_TRUE(f.events().GetKeyDown(Key::Escape));
  f.Frame();
  EXPECT_FALSE(f.events().GetKeyDown(Key::Escape));
  EXPECT_EQ(pressed, (std::vector<Key>{Key::Escape}));
}

TEST(Canvas, ACanvasInsideAnotherTreeIsDrawnOnceInItsPlace) {
  UiFixture f;
  auto* holder = f.Box("Holder", {640, 360}, {200, 200});
  // This canvas has a parent, so it keeps its own size and place in the tree.
  auto* inner = RectTransform::Create("InnerCanvas", holder);
  inner->SetSizeDelta({50, 50});
  inner->sceneObject()->AddComponent<Canvas>();
  inner->sceneObject()->AddComponent<Image>();
  f.Frame();
  EXPECT_EQ(inner->size(), (Vector2{50, 50}));     // not stretched over the screen
  // Holder and the inner image make two triangles each. Drawing the inner canvas a second time as
  // a root would give 6.
  EXPECT_EQ(f.ui.drawList().triangleCount(), 4u);  // two quads, each once
}
