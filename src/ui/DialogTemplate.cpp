/*
 * Builds the overlay tree in code and wires its parts into a Dialog on the root. Small helpers
 * make the buttons, the panel's entry and exit clips and the turning wheel; BuildDialogOverlay
 * places them in three layers, dialog, loading screen and toast, inside one scene batch. The clip
 * names set here must match the ones Dialog plays.
 */
#include "ui/DialogTemplate.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/scene/SceneManager.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "ui/Dialog.h"
#include "ui/UIStyleLibrary.h"
#include "ui/UIText.h"
#include "ui/UiLook.h"

using platform::Ease;
using platform::RectTransform;
using platform::SceneObject;
using platform::Tweener;
using platform::Vector2;
using namespace UiLook;

namespace {

// label is an output: it receives the caption, so the caller can hand it to Dialog to fill.
OvraUiFramework::UIButton* Button(const std::string& name, RectTransform* parent, Vector2 at,
                                  platform::Color color, const char* style,
                                  platform::Text*& label) {
  RectTransform* rt = Node(name, parent, {240, 78}, at);
  Plate(rt, color, 18, true);
  label = Label(name + "Label", rt, {220, 70}, {}, 30, kPaper, true);
  auto* b = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->style = OvraUiFramework::UIStyleLibrary::Shared().Button(style);
  b->_hasAnimationOnEnable = false;
  return b;
}

// A sequence that moves `rect` from `from` to `to` over `seconds` along `ease`.
platform::ClipSequence Move(RectTransform* rect, Vector2 from, Vector2 to, float seconds,
                            Ease ease) {
  // seconds is both the clip length and the divisor, so it must not be 0. With 0.4, t = 0.1
  // evaluates the ease at 0.25.
  return {
      seconds, [=](float t) {
        // The closure holds rect as a raw pointer, so the rect has to outlive any playing of the
        // clip.
        rect->SetAnchoredPosition(Vector2::Lerp(from, to, platform::Evaluate(ease, t / seconds)));
      }};
}

// Entry: the panel drops from above and settles; exit: it rises away.
std::shared_ptr<const platform::ClipAsset> PanelClip(RectTransform* panel) {
  // The entry starts at y 1000, the same place where Dialog::ShowPanel puts the panel before
  // showing it.
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)["DialogPanelAnimation"] = Move(panel, {0, 1000}, {0, 0}, 0.45f, Ease::OutBack);
  (*clip)["DialogPanelAnimationExit"] = Move(panel, {0, 0}, {0, 600}, 0.4f, Ease::InBack);
  return clip;
}

// Eight dots of falling brightness around a circle; the wheel's sequence turns them.
RectTransform* Wheel(RectTransform* parent, platform::ClipPlayer*& animator) {
  RectTransform* wheel = Node("Wheel", parent, {110, 110}, {0, 50});
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees: dot 0 sits at (44, 0) with alpha 0.25, dot 2 at (0, 44) with about
    // 0.46, dot 7 at 315 degrees with 1.
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
    RectTransform* dot = Node("Dot", wheel, {20, 20}, {44 * std::cos(a), 44 * std::sin(a)});
    auto* img = Plate(dot, kPaper.WithAlpha(0.25f + 0.75f * static_cast<float>(i) / 7), 0);
    img->shape = platform::Image::Shape::Ellipse;
  }
  // After 1.2 s the rotation is -300 * 1.2 = -360 degrees, a full turn, so the loop restarts
  // without a jump.
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)["LoadingWheel"] = {1.2f, [wheel](float t) { wheel->SetLocalRotation(-300 * t); }};
  animator = wheel->sceneObject()->AddComponent<platform::ClipPlayer>();
  animator->clip = clip;
  return wheel;
}

}  // namespace

SceneObject* BuildDialogOverlay(SceneObject* parent) {
  // Components wake once the whole overlay is wired, as in a scene built by a factory.
  auto& scenes = platform::SceneManager::Current();
  scenes.BeginBatch();
  RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
  RectTransform* root = Fill("DialogOverlay", parentRect);
  // Dialog sits on the root and switches only objects below it, so hiding a layer does not switch
  // off Dialog itself. DialogBox also looks for it on the returned object.
  auto* d = root->sceneObject()->AddComponent<Dialog>();

  RectTransform* layer = Fill("DialogLayer", root);
  Plate(layer, kShade, 0);
  // The whole layer is shown and hidden, shade included, while the clips move only the inner
  // panel.
  d->dialogPanel = layer->sceneObject();
  d->dialogScreenCanvasGroup = layer->sceneObject()->AddComponent<platform::CanvasGroup>();
  RectTransform* panel = Node("Panel", layer, {700, 400});
  Plate(panel, kPaper, 28, true);
  d->dialogPanelAnimatorRect = panel;
  d->dialogPanelAnimator = panel->sceneObject()->AddComponent<platform::ClipPlayer>();
  d->dialogPanelAnimator->clip = PanelClip(panel);
  d->title = Label("Title", panel, {640, 64}, {0, 130}, 40, kInk, true);
  d->body = Label("Body", panel, {620, 150}, {0, 20}, 28);
  // Yes and no are placed 280 apart and are 240 wide, which leaves a gap of 40. OK overlaps both,
  // which works because Dialog::Show shows either OK or the pair.
  d->okButton = Button("OkButton", panel, {0, -130}, kAccent, "Primary", d->okButtonText);
  d->yesButton = Button("YesButton", panel, {-140, -130}, kAccent, "Primary", d->yesButtonText);
  d->noButton = Button("NoButton", panel, {140, -130}, kWarn, "Warning", d->noButtonText);
  RectTransform* cancel = Node("Cancel", panel, {56, 56}, {318, 168});
  Plate(cancel, kInk.WithAlpha(0.15f), 28);
  d->cancelButton = cancel->sceneObject();

  RectTransform* loading = Fill("LoadingLayer", root);
  Plate(loading, kShade, 0);
  d->loadingScreen = loading->sceneObject();
  d->loadingScreenCanvasGroup = loading->sceneObject()->AddComponent<platform::CanvasGroup>();
  d->loadingWheel = Wheel(loading, d->loadingWheelAnimator)->sceneObject();
  d->loadingText = Label("Status", loading, {900, 60}, {0, -60}, 30, kPaper, true);
  // Kept local because Dialog never sets this caption; a localized text component gets the key
  // instead.
  platform::Text* cancelLabel = nullptr;
  d->cancelLoadingButton =
      Button("CancelLoading", loading, {0, -170}, kWarn, "Warning", cancelLabel);
  cancelLabel->sceneObject()->AddComponent<OvraUiFramework::UILocalizedText>()->key = LKeys::CANCEL;

  RectTransform* toast = Node("ToastLayer", root, {620, 76}, {0, -270});
  Plate(toast, kInk.WithAlpha(0.9f), 38, true);
  d->toastScreen = toast->sceneObject();
  d->toastScreenCanvasGroup = toast->sceneObject()->AddComponent<platform::CanvasGroup>();
  // A toast only tells: presses go through it to whatever it covers.
  d->toastScreenCanvasGroup->blocksRaycasts = false;
  d->toastText = Label("Toast", toast, {580, 60}, {}, 28, kPaper);
  // Must come after all the wiring: Dialog::OnEnable passes over buttons that are still null and
  // would not subscribe to them later.
  scenes.EndBatch();
  return root->sceneObject();
}
