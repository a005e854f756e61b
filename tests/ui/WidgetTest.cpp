/*
 * Drives the UI components through a headless engine and checks what they leave on rectangles,
 * images, labels and the draw list. Most tests build a small scene, set a style or fields, then
 * step virtual time with Run or Frame, so delays and tweens are exact and need no real waiting.
 * Settings have to be in place before a component is enabled, hence the batches and the objects
 * switched off during set-up. ButtonFixture carries the shared scene for the button tests, and
 * LanguageScope swaps the static language hooks for one test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/ScreenRatios.h"
#include "ui/UIAnimator.h"
#include "ui/UIButton.h"
#include "ui/UILocalization.h"
#include "ui/UIRootScaler.h"
#include "ui/UIText.h"
#include "ui/UITransform.h"
#include "ui/UIUtility.h"

namespace {

using OvraUiFramework::UIButton;
using platform::Color;
using platform::SceneObject;

// One styled button with an image and a label on a canvas, already started and at rest when the
// constructor returns. The click action captures this, so a fixture must stay where it was built.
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
    // The style and the press action are assigned after AddComponent, so the batch stays open
    // until the button has all it needs to come up.
    engine.scenes->BeginBatch();
    auto* canvas = platform::RectTransform::Create("Canvas");
    canvas->sceneObject()->AddComponent<platform::Canvas>();
    auto* rt = platform::RectTransform::Create("Play", canvas);
    rt->SetSizeDelta({300, 100});
    rt->sceneObject()->AddComponent<platform::Image>();
    label =
        platform::RectTransform::Create("Label", rt)->sceneObject()->AddComponent<platform::Text>();
    button = rt->sceneObject()->AddComponent<UIButton>();
    button->style = &style;
    // Stores the virtual time of each click, so tests can check both how many came and when.
    button->onButtonPressAction = [this] { clicks.push_back(Now()); };
    engine.scenes->EndBatch();
    Run(1);  // start and pop-in
  }
  platform::EventSystem& events() { return ui.events(); }
  // Press inside, optionally move away, release; dispatched now.
  void Press(bool releaseInside = true) {
    // The injected events wait until Process dispatches them, so a whole press and release happens
    // at one moment of virtual time.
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
  // Five frames reach 0.15625 s, still short of the click; the next four reach 0.28125 s. The 0.2
  // s mark falls between two frame ends, 0.1875 and 0.21875, so Now() inside the callback has to
  // read the due time and not the frame's end.
  f.Run(0.15);
  EXPECT_TRUE(f.clicks.empty());
  f.Run(0.1);
  ASSERT_EQ(f.clicks.size(), 1u);
  EXPECT_NEAR(f.clicks[0] - released, 0.2, 1e-6);
}

TEST(UIButtonTest, TwoQuickReleasesGiveOneClick) {
  ButtonFixture f;
  f.Press();
  // Four frames, 0.125 s, pass between the releases, so the first click is still waiting. The
  // second release replaces it, and the only click comes about 0.325 s after the first release.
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
  // Colours are checked with no frame in between: a state change has to repaint the image and fade
  // the label at once.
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

// The pointer is never released here, so both the shrink and the way back must play from the press
// alone.
TEST(UIButtonTest, PressShrinksAndTintsThenRestores) {
  ButtonFixture f;
  f.events().InjectPointerDown(ButtonFixture::kInside);
  f.events().Process();
  f.Run(0.2);
  EXPECT_NEAR(f.button->myRect->localScale().x, 0.9f, 0.02f);
  f.Run(0.5);
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().x, 1);
  EXPECT_EQ(f.button->buttonSprite->color, f.style.styles[0].normalColor);
  // The style's height of 120 wins over the 100 the fixture gave the rectangle.
  EXPECT_FLOAT_EQ(f.button->myRect->sizeDelta().y, 120);
}

TEST(UIButtonTest, PopsInWhenEnabled) {
  ButtonFixture f;
  f.button->sceneObject()->SetActive(false);
  f.button->sceneObject()->SetActive(true);
  // Enabling must set the scale to 0 before any frame runs, or the button would show at full size
  // for a moment.
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().y, 0);
  f.Run(0.6);
  EXPECT_FLOAT_EQ(f.button->myRect->localScale().y, 1);
}

TEST(ScreenRatiosTest, ReferenceClassByOrientationAndAspect) {
  using OvraUiFramework::AspectClass;
  using OvraUiFramework::Orientation;
  struct Case {
    Orientation o;
    double aspect;
    AspectClass expected;
  };
  // Portrait aspects are width over height, below 1. The limit between the two tallest classes
  // lies just above 0.5: 0.51 already counts as Sixteen_X_Nine, though 0.5 is nearer than 0.5625.
  // The orientations differ too, since landscape 1.6 falls under Sixteen_X_Nine while its portrait
  // counterpart 0.625 is Sixteen_X_Ten.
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

namespace {

using namespace OvraUiFramework;

// Puts fake language hooks in place and restores the real ones on leaving the test, even after a
// failed ASSERT. The members copy the old hooks before the constructor body overwrites them. The
// fake text joins language and key, as in "fr:SETTINGS", so a label shows which of each it used.
struct LanguageScope {
  std::function<std::string()> saved = UILocalization::currentLanguage;
  std::function<std::string(LKeys)> savedText = UILocalization::text;
  explicit LanguageScope(std::string lang) {
    UILocalization::currentLanguage = [lang] { return lang; };
    UILocalization::text = [lang](LKeys k) { return lang + ":" + enums::Name(k); };
  }
  ~LanguageScope() {
    UILocalization::currentLanguage = saved;
    UILocalization::text = savedText;
  }
};

TEST(UITextTest, OtherLanguagesGetASmallerSizeAndLabelsFollowTheLanguage) {
  UiFixture f;
  UITextStyle style;
  style.styles[0].fontSize = 40;
  LanguageScope fr("fr");
  f.engine.scenes->BeginBatch();
  auto* o = platform::RectTransform::Create("Label")->sceneObject();
  auto* label = o->AddComponent<platform::Text>();
  o->AddComponent<UIText>()->style = &style;
  auto* loc = o->AddComponent<UILocalizedText>();
  loc->key = LKeys::SETTINGS;
  f.engine.scenes->EndBatch();
  EXPECT_FLOAT_EQ(label->fontSize, 35);
  EXPECT_EQ(label->text, "fr:SETTINGS");

  UILocalization::currentLanguage = [] { return std::string("en"); };
  UILocalization::text = [](LKeys k) { return "en:" + enums::Name(k); };
  // Swapping the hooks tells no one; this event makes both the size and the text be read again,
  // without a frame.
  UILocalization::onLanguageChanged.Invoke();
  EXPECT_FLOAT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->text, "en:SETTINGS");
}

TEST(UITransformTest, StyleTextSetsTheRectangle) {
  // Vectors are read with or without brackets, and the value may be an array, whose first object
  // counts, or a bare object as further down. An unreadable or absent field stays unset and does
  // not spoil the others.
  const auto v = ParseTransformJson(
      R"j([{"anchoredPosition":"(10.5, -20)","sizeDelta":"300,80","localScale":"(1, 2, 1)",
           "eulerAngles":"(0, 0, 45)","pivot":"bad"}])j");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->anchoredPosition, platform::Vector2(10.5f, -20));
  EXPECT_EQ(v->sizeDelta, platform::Vector2(300, 80));
  EXPECT_EQ(v->localScale, platform::Vector3(1, 2, 1));
  EXPECT_FALSE(v->pivot);
  EXPECT_FALSE(v->anchorMin);
  for (const char* bad : {"", "[]", "not json", "[1]"})
    EXPECT_FALSE(ParseTransformJson(bad)) << bad;

  UiFixture f;
  UITransformStyle style;
  style.name = "PanelLayout";
  style.styles[0].transformJson = R"j({"anchoredPosition":"(5, 6)","eulerAngles":"(0,0,90)"})j";
  auto* rt = platform::RectTransform::Create("Panel");
  rt->sceneObject()->AddComponent<UITransform>()->style = &style;
  f.Frame();
  EXPECT_EQ(rt->anchoredPosition(), platform::Vector2(5, 6));
  // Of the three Euler angles, the z part becomes the rectangle's rotation in degrees.
  EXPECT_FLOAT_EQ(rt->localRotation(), 90);

  // The capture has to exist before currentStyle() is called, since that call writes the message.
  platform::LogCapture log;
  UITransformStyle empty;
  empty.name = "Empty";
  empty.styles.clear();
  EXPECT_EQ(empty.currentStyle(), nullptr);
  EXPECT_TRUE(log.Contains("Empty asset does not have all the skin styles"));
}

TEST(UIAnimatorTest, TranslatePlaysOnEnableAndResetsOnDisable) {
  UiFixture f;
  auto* rt = platform::RectTransform::Create("Badge");
  // Kept inactive while the fields are set, so that enabling it starts the move with these values.
  rt->sceneObject()->SetActive(false);
  auto* a = rt->sceneObject()->AddComponent<UIAnimator>();
  a->translate = true;
  a->translateFrom = {0, -500};
  a->translateTo = {0, 0};
  a->translateTime = 0.5f;
  rt->sceneObject()->SetActive(true);
  EXPECT_EQ(rt->anchoredPosition(), platform::Vector2(0, -500));
  // Eight frames are exactly half of the 0.5 s move. Only the open range is checked, so the easing
  // curve may change freely.
  f.Run(0.25);
  EXPECT_GT(rt->anchoredPosition().y, -500);
  EXPECT_LT(rt->anchoredPosition().y, 0);
  f.Run(0.5);
  EXPECT_EQ(rt->anchoredPosition(), platform::Vector2(0, 0));
  rt->sceneObject()->SetActive(false);
  EXPECT_EQ(rt->anchoredPosition(), platform::Vector2(0, -500));
}

TEST(UITransparentButtonTest, CatchesThePointerInItsRectangleAndDrawsNothing) {
  UiFixture f;
  auto* canvas = platform::RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  auto* rt = platform::RectTransform::Create("Hotspot", canvas);
  rt->SetSizeDelta({200, 100});
  auto* target = rt->sceneObject()->AddComponent<UITransparentButton>();
  f.Frame();
  EXPECT_EQ(f.ui.Raycast({640, 360}), target);
  EXPECT_EQ(f.ui.Raycast({100, 100}), nullptr);
  // Being hit by a raycast must not depend on having any triangles to draw.
  EXPECT_EQ(f.ui.BuildDrawList().triangleCount(), 0u);
}

TEST(UIRootScalerTest, ReferenceHeightFollowsTheScreenShape) {
  UiFixture f;
  struct Case {
    platform::Vector2 screen;
    bool safeArea;
    float height;
  };
  // The width stays 1280 and the height follows the shape: 1280 * 768 / 1024 = 960. For 1440x960
  // it is 853.33, expected as a whole 853, plus 200 for the safe area.
  for (auto [screen, safe, height] : {Case{{1280, 720}, false, 720}, Case{{1024, 768}, false, 960},
                                      Case{{1440, 960}, true, 853 + 200}}) {
    auto* o = platform::RectTransform::Create("Canvas")->sceneObject();
    auto* scaler = o->AddComponent<platform::CanvasScaler>();
    o->SetActive(false);
    auto* root = o->AddComponent<UIRootScaler>();
    root->uiCam = [screen] { return screen; };
    root->addSafeAreaMultiplier = safe;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, height) << screen.x;
    EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 1280);
  }
}

}  // namespace

#include "ui/UIFlashAnimation.h"

namespace {

TEST(UIFlashAnimationTest, PlaysTheSkinsClipAndEndsOnItsLastFrameWhenDisabled) {
  UiFixture f;
  std::vector<float> shown;
  auto asset = std::make_shared<platform::ClipAsset>();
  (*asset)["glow"] = {0.5f, [&](float t) { shown.push_back(t); }};
  OvraUiFramework::UIFlashStyle style;
  style.styles[0].clip = asset;
  auto* o = platform::RectTransform::Create("Winner")->sceneObject();
  auto* player = o->AddComponent<platform::ClipPlayer>();
  auto* flash = o->AddComponent<OvraUiFramework::UIFlashAnimation>();
  flash->style = &style;
  flash->animationKey = "glow";
  flash->jumpToEndFrameOnDisable = true;
  // Ten frames, 0.3125 s, stop inside the 0.5 s clip, so the final 0.5 can only come from
  // disabling.
  f.Run(0.3);
  EXPECT_EQ(player->clip, asset);
  EXPECT_EQ(player->currentSequence(), "glow");
  EXPECT_TRUE(player->isPlaying());
  o->SetActive(false);
  ASSERT_FALSE(shown.empty());
  EXPECT_FLOAT_EQ(shown.back(), 0.5f);
}

}  // namespace
