#include "ui/DialogTemplate.h"

#include <string>

#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "ui/Dialog.h"

using platform::Ease;
using platform::SceneObject;
using platform::Tweener;
using platform::Vector2;

namespace {

SceneObject* Node(const std::string& name, SceneObject* parent, Vector2 size, Vector2 at = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* rect = o->AddComponent<platform::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(at);
  return o;
}

platform::Text* Label(const std::string& name, SceneObject* parent, Vector2 size, Vector2 at,
                  float fontSize) {
  auto* t = Node(name, parent, size, at)->AddComponent<platform::Text>();
  t->fontSize = fontSize;
  return t;
}

OvraUiFramework::UIButton* Button(const std::string& name, SceneObject* parent, Vector2 at,
                                  platform::Text*& label) {
  SceneObject* o = Node(name, parent, {260, 90}, at);
  o->AddComponent<platform::Image>();
  label = Label(name + "Label", o, {240, 80}, {}, 34);
  auto* b = o->AddComponent<OvraUiFramework::UIButton>();
  b->_hasAnimationOnEnable = false;
  return b;
}

// Entry: the panel drops from above and settles; exit: it rises away.
void AnimatePanel(UIStateAnimator* animator, platform::RectTransform* panel) {
  animator->states["DialogPanelAnimation"] = [animator, panel] {
    Tweener::Current()
        .Value(animator, panel->anchoredPosition(), Vector2{0, 0}, 0.45f,
               [panel](Vector2 p) { panel->SetAnchoredPosition(p); })
        .SetEase(Ease::OutBack);
  };
  animator->states["DialogPanelAnimationExit"] = [animator, panel] {
    Tweener::Current()
        .Value(animator, panel->anchoredPosition(), Vector2{0, 600}, 0.4f,
               [panel](Vector2 p) { panel->SetAnchoredPosition(p); })
        .SetEase(Ease::InBack);
  };
}

void SpinWheel(UIStateAnimator* animator, platform::RectTransform* wheel) {
  animator->states["LoadingWheel"] = [animator, wheel] {
    Tweener::Current().Cancel(animator);
    Tweener::Current()
        .Value(animator, 0.0f, -360.0f, 1.0f, [wheel](float z) { wheel->SetLocalRotation(z); })
        .SetEase(Ease::Linear)
        .SetLoops(platform::LoopType::Restart);
  };
}

}  // namespace

SceneObject* BuildDialogOverlay(SceneObject* parent) {
  // Components wake once the whole overlay is wired, as in a scene built by a factory.
  auto& scenes = platform::SceneManager::Current();
  scenes.BeginBatch();
  SceneObject* root = Node("DialogOverlay", parent, {1280, 720});
  auto* d = root->AddComponent<Dialog>();

  d->dialogPanel = Node("DialogLayer", root, {1280, 720});
  d->dialogScreenCanvasGroup = d->dialogPanel->AddComponent<platform::CanvasGroup>();
  SceneObject* panel = Node("Panel", d->dialogPanel, {720, 420});
  panel->AddComponent<platform::Image>();
  d->dialogPanelAnimatorRect = panel->GetComponent<platform::RectTransform>();
  d->dialogPanelAnimator = panel->AddComponent<UIStateAnimator>();
  AnimatePanel(d->dialogPanelAnimator, d->dialogPanelAnimatorRect);
  d->title = Label("Title", panel, {660, 70}, {0, 150}, 42);
  d->body = Label("Body", panel, {640, 180}, {0, 20}, 30);
  d->okButton = Button("OkButton", panel, {0, -140}, d->okButtonText);
  d->yesButton = Button("YesButton", panel, {-150, -140}, d->yesButtonText);
  d->noButton = Button("NoButton", panel, {150, -140}, d->noButtonText);
  d->cancelButton = Node("Cancel", panel, {60, 60}, {320, 170});

  d->loadingScreen = Node("LoadingLayer", root, {1280, 720});
  d->loadingScreenCanvasGroup = d->loadingScreen->AddComponent<platform::CanvasGroup>();
  d->loadingScreen->AddComponent<platform::Image>();
  d->loadingWheel = Node("Wheel", d->loadingScreen, {120, 120}, {0, 40});
  d->loadingWheel->AddComponent<platform::Image>();
  d->loadingWheelAnimator = d->loadingWheel->AddComponent<UIStateAnimator>();
  SpinWheel(d->loadingWheelAnimator, d->loadingWheel->GetComponent<platform::RectTransform>());
  d->loadingText = Label("Status", d->loadingScreen, {900, 60}, {0, -80}, 32);
  platform::Text* cancelLabel = nullptr;
  d->cancelLoadingButton = Button("CancelLoading", d->loadingScreen, {0, -200}, cancelLabel);

  d->toastScreen = Node("ToastLayer", root, {700, 90}, {0, -260});
  d->toastScreenCanvasGroup = d->toastScreen->AddComponent<platform::CanvasGroup>();
  d->toastScreen->AddComponent<platform::Image>();
  d->toastText = Label("Toast", d->toastScreen, {660, 70}, {}, 30);
  scenes.EndBatch();
  return root;
}
