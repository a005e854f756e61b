/*
 * Runs three overlay layers, dialog, loading screen and toast, each faded through its own tween
 * slot. Show fills in the panel and ShowPanel fades it in; a button press normally goes through
 * OnButtonYes or OnButtonNo to FadeOutPanel and then to ButtonCallback, which hides the dialog and
 * reports the answer. ForceHideDialog is the common reset for dialog and loading screen, so the
 * methods that open either call it first and set their flags and buttons afterwards. The toast
 * stays outside that reset.
 */
#include "ui/Dialog.h"

#include <algorithm>
#include <cctype>

#include "core/SoundManager.h"

using platform::Ease;
using platform::SceneObject;
using platform::Tweener;

namespace {

constexpr platform::Vector2 kPanelStart{0, 1000};
constexpr double kCancelDelay = 0.5;

void SetActive(SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}
void SetActive(platform::Component* c, bool active) {
  if (c) c->sceneObject()->SetActive(active);
}
void SetText(platform::Text* label, const std::string& text) {
  if (label) label->text = text;
}
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
void PlaySlide() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::Slide, 1);
}

}  // namespace

void Dialog::Awake() {
  DefineMethod("HideToast", [this] { HideToast(); });
  DefineMethod("HandleBackCallback", [this] {
    // Emptied before the call, so each stored cancel runs once.
    if (auto cancel = std::exchange(_pendingLoadingCancel, {})) cancel();
  });
  SetActive(dialogPanel, false);
  SetActive(loadingScreen, false);
  SetActive(toastScreen, false);
}

void Dialog::OnEnable() {
  for (auto* b : {okButton, yesButton}) {
    if (b) _buttons += b->onButtonPress.Subscribe([this] { OnButtonYes(); });
  }
  if (noButton) _buttons += noButton->onButtonPress.Subscribe([this] { OnButtonNo(); });
  if (cancelLoadingButton) {
    _buttons += cancelLoadingButton->onButtonPress.Subscribe([this] { HandleBack(); });
  }
}

void Dialog::OnDisable() {
  // OnEnable subscribes afresh each time, so subscriptions left here would make one press call its
  // handler twice.
  _buttons.Clear();
}

// Each layer has one fade at a time: a new one ends the one before without its callbacks, so a
// late fade-out can never hide what was shown after it.
void Dialog::Fade(Layer& layer, platform::CanvasGroup* group, float from, float to,
                  std::function<void()> onStart, std::function<void()> onComplete) {
  layer.Cancel();
  if (group) group->alpha = from;
  layer = Tweener::Current().Value(this, from, to, TWEENSPEED, [group](float a) {
    if (group) group->alpha = a;
  });
  layer.SetEase(to > from ? Ease::OutCirc : Ease::InCirc);
  if (onStart) layer.OnStart(std::move(onStart));
  if (onComplete) layer.OnComplete(std::move(onComplete));
}

void Dialog::ShowPanel() {
  // The new count lets OnButtonYes notice that its callback opened another dialog.
  ++_shows;
  _answered = false;
  Fade(_dialogFade, dialogScreenCanvasGroup, 0, 1,
       [this] {
         if (dialogPanelAnimatorRect) dialogPanelAnimatorRect->SetAnchoredPosition(kPanelStart);
         SetActive(dialogPanel, true);
         if (dialogPanelAnimator) dialogPanelAnimator->Play("DialogPanelAnimation");
       },
       {});
}

// The fade lasts 0.5 s and the template's exit clip 0.4 s, so the panel has finished its move
// before onFaded runs.
void Dialog::FadeOutPanel(std::function<void()> onFaded) {
  Fade(_dialogFade, dialogScreenCanvasGroup, 1, 0, {}, std::move(onFaded));
  if (dialogPanelAnimator) dialogPanelAnimator->Play("DialogPanelAnimationExit");
}

void Dialog::Show(const std::string& titleText, const std::string& bodyText,
                  const std::string& okText, bool keep) {
  _keepDialog = keep;
  ForceHideDialog();
  showingDialog = true;
  SetText(title, Upper(titleText));
  SetText(body, bodyText);
  SetText(okButtonText, okText);
  SetActive(cancelButton, false);
  SetActive(okButton, true);
  ShowPanel();
}

void Dialog::Show(const std::string& titleText, const std::string& bodyText,
                  const std::string& yesText, const std::string& noText, bool showCancelButton,
                  bool skipDelay, bool keep) {
  _keepDialog = keep;
  ForceHideDialog();
  showingDialog = true;
  skipCallbackDelay = skipDelay;
  SetText(title, Upper(titleText));
  SetText(body, bodyText);
  SetText(yesButtonText, yesText);
  SetText(noButtonText, noText);
  SetActive(yesButton, true);
  SetActive(noButton, true);
  SetActive(cancelButton, showCancelButton);
  ShowPanel();
}

void Dialog::OnButtonYes() {
  // A kept dialog reports every press and stays up until something else closes it.
  if (_keepDialog) {
    ButtonCallback(true);
    return;
  }
  // One answer per dialog: presses during the fade-out are ignored.
  if (_answered || !showingDialog) return;
  _answered = true;
  PlaySlide();
  // With _shows at 3 here, a callback that shows another dialog makes it 4, and the fade-out below
  // is skipped.
  const unsigned show = _shows;
  if (skipCallbackDelay) {
    ButtonCallback(true);
    // The answer may have opened the next dialog; its fade-in must not be undone.
    if (_shows != show) return;
  }
  // With skip set the answer was given above, so the end of the fade must not give it again.
  FadeOutPanel([this, skip = skipCallbackDelay] {
    if (!skip) ButtonCallback(true);
  });
}

void Dialog::OnButtonNo() {
  if (_keepDialog) {
    ButtonCallback(false);
    return;
  }
  if (_answered || !showingDialog) return;
  _answered = true;
  PlaySlide();
  FadeOutPanel([this] { ButtonCallback(false); });
}

void Dialog::ButtonCallback(bool yes) {
  // Hidden first, so a dialog opened by the callback is not hidden again afterwards.
  if (!_keepDialog) ForceHideDialog();
  if (callback) callback(yes, false);
}

void Dialog::ForceHideDialog() {
  showingLoading = false;
  showingDialog = false;
  // Cancelled before hiding: a fade still to start would switch its layer back on.
  _dialogFade.Cancel();
  _loadingFade.Cancel();
  SetActive(dialogPanel, false);
  SetActive(okButton, false);
  SetActive(yesButton, false);
  SetActive(noButton, false);
  SetActive(loadingScreen, false);
}

// showingDialog stays true until the fade ends, so until then DialogBox::Show turns new dialogs
// away.
void Dialog::HideDialog() {
  FadeOutPanel([this] { ForceHideDialog(); });
}

void Dialog::CloseDialogWithCancelCallback(bool forceClose) {
  // Stops the buttons of a dialog that is not kept from answering during the fade-out. The cancel
  // below is its answer and does not wait for the fade.
  _answered = true;
  forceClose ? ForceHideDialog() : HideDialog();
  if (callback) callback(false, true);
}

void Dialog::ForceCloseWithCancel() {
  // Read before the reset clears it. A loading screen is closed even when no dialog shows.
  const bool wasShowing = showingDialog;
  ForceHideDialog();
  if (!wasShowing) return;
  _answered = true;
  // Taken out before the call, so it cannot run twice and a callback set meanwhile survives.
  if (auto cb = std::exchange(callback, {})) cb(false, true);
}

void Dialog::ShowLoading(const std::string& status, bool canCancel,
                         std::function<void()> cancelCallback, bool hideLoadingWheel) {
  ForceHideDialog();
  cancelLoadingScreenCallback = std::move(cancelCallback);
  canCancelLoadingScreen = canCancel;
  showingLoading = true;
  SetActive(loadingWheel, !hideLoadingWheel);
  // A wait the player may end shows how to end it.
  SetActive(cancelLoadingButton, canCancel);
  UpdateLoadingScreenText(status);
  Fade(_loadingFade, loadingScreenCanvasGroup, 0, 1,
       [this] {
         SetActive(loadingScreen, true);
         if (loadingWheelAnimator)
           loadingWheelAnimator->Play("LoadingWheel", platform::ClipPlayMode::Loop);
       },
       {});
}

void Dialog::HideLoading() {
  // Cleared at once, so during the fade-out HandleBack ignores this screen and a new wait opens
  // afresh.
  showingLoading = false;
  Fade(_loadingFade, loadingScreenCanvasGroup, 1, 0, {}, [this] {
    SetActive(loadingScreen, false);
    showingLoading = false;
  });
}

void Dialog::UpdateLoadingScreenText(const std::string& status) {
  SetText(loadingText, status);
}

void Dialog::ShowToast(const std::string& message, float showDuration) {
  SetText(toastText, message);
  Fade(_toastFade, toastScreenCanvasGroup, 0, 1, [this] { SetActive(toastScreen, true); }, {});
  // Restarts the countdown: a 2 s toast replaced after 1.5 s by another 2 s toast hides at 3.5 s,
  // not at 2 s.
  CancelInvoke("HideToast");
  Invoke("HideToast", showDuration);
}

void Dialog::HideToast() {
  Fade(_toastFade, toastScreenCanvasGroup, 1, 0, {}, [this] { SetActive(toastScreen, false); });
}

bool Dialog::HandleBack() {
  if (!showingLoading || !canCancelLoadingScreen) return false;
  canCancelLoadingScreen = false;
  HideLoading();
  // Taken now, so a loading screen shown in the meantime keeps its own cancel.
  _pendingLoadingCancel = std::exchange(cancelLoadingScreenCallback, {});
  // The delay equals the fade time of HideLoading, so the cancel runs about when the screen has
  // gone.
  Invoke("HandleBackCallback", kCancelDelay);
  return true;
}
