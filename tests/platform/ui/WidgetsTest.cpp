/*
 * Drives buttons, an input field and a scroll view with injected pointer, text and key events on
 * the fixture's 1280x720 canvas. Events take effect in the order they were injected, and the tests
 * call Process before they read the outcome. Widget state is then read directly, and subscribers
 * count or record the callbacks. Frame is needed just where a change to a plain field has to reach
 * the image.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace platform;

TEST(Button, ClickFiresOnceOnReleaseInsideAndNeverOutside) {
  UiFixture f;
  // Covers x 540 to 740 and y 320 to 400, so the release at (650, 365) is still inside although
  // the pointer has moved.
  auto* rt = f.Box("Button", {640, 360}, {200, 80});
  auto* button = rt->sceneObject()->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->onClick.Subscribe([&] { ++clicks; });
  f.events().InjectPointerDown({640, 360});
  f.events().Process();
  EXPECT_EQ(button->state(), Button::State::Pressed);
  EXPECT_EQ(clicks, 0);  // not on the press
  f.events().InjectPointerUp({650, 365});
  f.events().Process();
  EXPECT_EQ(clicks, 1);
  // Pressed inside, released outside: no click.
  f.events().InjectPointerDown({640, 360});
  f.events().InjectPointerMove({1000, 100});
  f.events().InjectPointerUp({1000, 100});
  // Pressed outside, released inside: no click either.
  f.events().InjectPointerDown({1000, 100});
  f.events().InjectPointerUp({640, 360});
  // Handles both failed gestures in one batch, so the pressed state of the first must not carry
  // over into the second.
  f.events().Process();
  EXPECT_EQ(clicks, 1);
}

TEST(Button, DisabledButtonSwallowsClicks) {
  UiFixture f;
  // Lies under the whole button, being larger, centred on the same point and created first. A
  // click that fell through the disabled button would raise its count.
  auto* backRt = f.Box("Behind", {640, 360}, {600, 400});
  int behind = 0, clicks = 0;
  auto s1 = backRt->sceneObject()->AddComponent<Button>()->onClick.Subscribe([&] { ++behind; });
  auto* rt = f.Box("Button", {640, 360}, {200, 80});
  auto* button = rt->sceneObject()->AddComponent<Button>();
  auto s2 = button->onClick.Subscribe([&] { ++clicks; });
  button->SetInteractable(false);
  // SetInteractable recolours the image at once; no frame has run since the call.
  EXPECT_EQ(rt->sceneObject()->GetComponent<Image>()->color, button->disabledColor);
  f.events().InjectClick({640, 360});
  f.events().Process();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0);
  // A canvas group that is not interactable disables the buttons inside it the same way.
  button->SetInteractable(true);
  // The group is changed through a plain field and no frame follows, so the click itself must
  // respect the group's current value.
  rt->sceneObject()->AddComponent<CanvasGroup>()->interactable = false;
  f.events().InjectClick({640, 360});
  f.events().Process();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0);
}

TEST(InputField, TypingLimitsBackspaceAndSubmit) {
  UiFixture f;
  auto* rt = f.Box("Field", {640, 360}, {300, 50});
  auto* label = RectTransform::Create("Text", rt)->sceneObject()->AddComponent<Text>();
  auto* field = rt->sceneObject()->AddComponent<InputField>();
  field->textComponent = label;
  field->characterLimit = 5;
  std::vector<std::string> submitted;
  auto sub = field->onSubmit.Subscribe([&](const std::string& s) { submitted.push_back(s); });
  // Dropped because the click that gives focus comes later in the same batch.
  f.events().InjectText("ignored before focus");
  f.events().InjectClick({640, 360});
  f.events().InjectText("h\xC3\xA9<b>");  // "hé<b>": five code points, markup shown literally
  f.events().InjectText("xyz");           // over the limit
  f.events().Process();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "h\xC3\xA9<b>");
  // The label holds escaped markup, so it is stripped before the comparison. The five code points
  // take six bytes, as é has two; whatever the label shows after them is left out of the check.
  EXPECT_EQ(StripRichText(label->text).substr(0, 6), "h\xC3\xA9<b>");
  // Three presses take off ">", "b" and "<", one character each.
  f.events().InjectKey(Key::Backspace);
  f.events().InjectKey(Key::Backspace);
  f.events().InjectKey(Key::Backspace);
  f.events().Process();
  EXPECT_EQ(field->text(), "h\xC3\xA9");
  f.events().InjectKey(Key::Backspace);  // removes the whole two-byte character
  // Return submits the text and also gives up the focus, as the checks below show.
  f.events().InjectKey(Key::Return);
  f.events().Process();
  EXPECT_EQ(submitted, (std::vector<std::string>{"h"}));
  EXPECT_FALSE(field->isFocused());
  field->Clear();
  EXPECT_EQ(field->text(), "");
}

TEST(ScrollRect, NormalizedPositionsDragAndValueChanged) {
  UiFixture f;
  auto* view = f.Box("View", {640, 360}, {300, 200});
  view->sceneObject()->AddComponent<RectMask>();
  auto* content = RectTransform::Create("Content", view);
  // Both anchors sit on the view's top edge and span its width. With the pivot at the top centre,
  // anchored y is 0 when the top shows and grows as the content moves up.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  // The zero width delta means as wide as the view. The scroll range is the content height less
  // the view height, 1000 - 200 = 800, which is why the bottom is at y = 800.
  content->SetSizeDelta({0, 1000});
  auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  std::vector<float> seen;
  auto sub = scroll->onValueChanged.Subscribe([&](Vector2 v) { seen.push_back(v.y); });
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // top shows
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
  // Dragging up by 100 px moves the content up: further down the list, clamped at the end.
  f.events().InjectDrag({640, 360}, {640, 460});
  // Position 0.5 left the content at y = 400, so 100 px more gives 500.
  f.events().Process();
  EXPECT_NEAR(content->anchoredPosition().y, 500, 0.01);
  // A drag of 400 px would bring y from 500 to 900, so it has to stop at 800, which is normalized
  // position 0.
  f.events().InjectDrag({640, 300}, {640, 700}, 8);
  f.events().Process();
  EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back(), 0.0f);
  // Something inside but outside the mask is not hit.
  auto* hidden = f.Box("Hidden", {640, 600}, {50, 50}, content);
  // The view spans y 260 to 460, so the mask cuts off the point at y = 600 although the scrolled
  // content reaches there.
  EXPECT_NE(f.ui.Raycast({640, 600}), hidden->sceneObject()->GetComponent<Image>());
}

// Colours and the group's flag are plain fields with no setter to react, so the button has to pick
// them up during the frame.
TEST(Button, ColoursSetAfterAddingAndGroupChangesShowOnTheNextFrame) {
  UiFixture f;
  auto* rt = f.Box("Button", {640, 360}, {200, 80});
  auto* button = rt->sceneObject()->AddComponent<Button>();
  button->normalColor = Color(0, 0, 1);
  button->disabledColor = Color(0.5f, 0.5f, 0.5f);
  auto* image = rt->sceneObject()->GetComponent<Image>();
  f.Frame();
  EXPECT_EQ(image->color, Color(0, 0, 1));
  auto* group = rt->sceneObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  f.Frame();
  EXPECT_EQ(image->color, Color(0.5f, 0.5f, 0.5f));
}
