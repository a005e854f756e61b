#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "ui/AspectTable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIButton.h"

namespace {

using OvraUiFramework::UIButton;
using platform::Color;
using platform::SceneObject;

struct ButtonFixture : UiFixture {
  OvraUiFramework::UIButtonStyle style;
  UIButton* button = nullptr;
  platform::Text* label = nullptr;
  std::vector<double> clicks;
  static constexpr platform::Vector2 kInside{640, 360};
  static constexpr platform::Vector2 kOutside{100, 100};

  ButtonFixture() {
    style.styles[0].normalColor = Color::Hex(0x2e7d32);
    style.styles[0].disabledColor = Color::Hex(0x9e9e9e);
    style.styles[0].pressedColor = Color::Hex(0x1b5e20);
    style.styles[0].buttonHeight = 120;
    engine.scenes->BeginBatch();
    auto* canvas = platform::RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<platform::Canvas>();
    auto* rt = platform::RectTransform::Create("Play", canvas);
    rt->SetSizeDelta({300, 100});
    rt->sceneObject()->AddComponent<platform::Image>();
    label = platform::RectTransform::Create("Label", rt)->sceneObject()->AddComponent<platform::Text>();
    button = rt->sceneObject()->AddComponent<UIButton>();
    button->style = &style;
    button->onButtonPressAction = [this] { clicks.push_back(Now()); };
    engine.scenes->EndBatch();
    Run(1);  // start and pop-in
  }
  platform::EventSystem& events() { return ui.events(); }
  // Press inside, optionally move away, release; dispatched now.
  void Press(bool releaseInside = true) {
    events().InjectPointerMove(kInside);
    events().InjectPointerDown(kInside);
    if (!releaseInside) events().InjectPointerMove(kOutside);
    events().InjectPointerUp(releaseInside ? kInside : kOutside);
    events().Process();
  }
};

TEST(UIButtonTest, ClickComesAFifthOfASecondAfterAReleaseInside) {
  ButtonFixture f;
  const double released = f.Now();
  f.Press();
  f.Run(0.15);
  EXPECT_TRUE(f.clicks.empty());
  f.Run(0.1);
  ASSERT_EQ(f.clicks.size(), 1u);
  EXPECT_NEAR(f.clicks[0] - released, 0.2, 1e-6);
}

TEST(UIButtonTest, TwoQuickReleasesGiveOneClick) {
  ButtonFixture f;
  f.Press();
  f.Run(0.1);
  const double second = f.Now();
  f.Press();
  f.Run(1);
  ASSERT_EQ(f.clicks.size(), 1u);
  EXPECT_NEAR(f.clicks[0] - second, 0.2, 1e-6);
}

TEST(UIButtonTest, ReleaseOutsideGivesNoClick) {
  ButtonFixture f;
  f.Press(false);
  f.Run(1);
  EXPECT_TRUE(f.clicks.empty());
}

TEST(UIButtonTest, DisabledButtonLooksDisabledAndIgnoresPresses) {
  ButtonFixture f;
  f.button->ChangeButtonState(UIButton::ButtonState::Disabled);
  EXPECT_EQ(f.button->buttonSprite->color, f.style.styles[0].disabledColor);
  EXPECT_FLOAT_EQ(f.label->color.a, 0.5f);
  f.Press();
  f.Run(1);
  EXPECT_TRUE(f.clicks.empty());
  EXPECT_EQ(f.tweener.activeCount(), 0u);  // no press feedback either
  f.button->ChangeButtonState(UIButton::ButtonState::Enabled);
  EXPECT_EQ(f.button->buttonSprite->color, f.style.styles[0].normalColor);
  EXPECT_FLOAT_EQ(f.label->color.a, 1);
}

TEST(UIButtonTest, PressShrinksAndTintsThenRestores) {
  ButtonFixture f;
  f.events().InjectPointerDown(ButtonFixture::kInside);
  f.events().Process();
  f.Run(0.2);
  EXPECT_NEAR(f.button->myRect->localScale().x, 0.9f, 0.02f);
  f.Run(0.5);
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().x, 1);
  EXPECT_EQ(f.button->buttonSprite->color, f.style.styles[0].normalColor);
  EXPECT_FLOAT_EQ(f.button->myRect->sizeDelta().y, 120);
}

TEST(UIButtonTest, PopsInWhenEnabled) {
  ButtonFixture f;
  f.button->sceneObject()->SetActive(false);
  f.button->sceneObject()->SetActive(true);
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().y, 0);
  f.Run(0.6);
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().y, 1);
}

TEST(AspectTableTest, ReferenceClassByOrientationAndAspect) {
  using OvraUiFramework::AspectClass;
  using OvraUiFramework::Orientation;
  struct Case {
    Orientation o;
    double aspect;
    AspectClass expected;
  };
  const Case cases[] = {
      {Orientation::portrait, 0.5625, AspectClass::Sixteen_X_Nine},
      {Orientation::portrait, 0.4615, AspectClass::Eighteen_X_Nine},
      {Orientation::portrait, 0.5, AspectClass::Eighteen_X_Nine},
      {Orientation::portrait, 0.51, AspectClass::Sixteen_X_Nine},
      {Orientation::portrait, 0.625, AspectClass::Sixteen_X_Ten},
      {Orientation::portrait, 2.0 / 3, AspectClass::Three_X_Two},
      {Orientation::portrait, 0.75, AspectClass::Four_X_Three},
      {Orientation::Landscape, 1.7777, AspectClass::Sixteen_X_Nine},
      {Orientation::Landscape, 4.0 / 3, AspectClass::Four_X_Three},
      {Orientation::Landscape, 1.5, AspectClass::Three_X_Two},
      {Orientation::Landscape, 1.6, AspectClass::Sixteen_X_Nine},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OvraUiFramework::ClassifyAspect(c.o, c.aspect), c.expected) << c.aspect;
  }
}

}  // namespace
