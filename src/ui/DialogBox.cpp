/*
 * Static front door to the scene's one Dialog. Awake records the instance in mInst, Box finds or
 * builds the overlay through messageBox, and the calls that show or close something forward to it.
 * The state queries and HandleBack read mBox directly, so asking never builds an overlay.
 */
#include "ui/DialogBox.h"

#include "core/SoundManager.h"
#include "platform/scene/SceneObject.h"

// Set by Awake, so the last DialogBox to wake receives the static calls.
platform::Handle<DialogBox> DialogBox::mInst;

namespace {
void Play(AudioClips clip) {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(clip, 1);
}
}  // namespace

Dialog* DialogBox::messageBox() {
  // mBox is tested first, so prefab runs only while no overlay is held.
  if (!mBox && prefab) {
    platform::SceneObject* child = prefab(sceneObject());
    Dialog* box = child ? child->GetComponent<Dialog>() : nullptr;
    if (!box) {
      // A template without the overlay is not tried again.
      if (child) platform::Destroy(child);
      prefab = nullptr;
      return nullptr;
    }
    mChild = child;
    mBox = box;
  }
  return mBox.get();
}

Dialog* DialogBox::Box() {
  return mInst ? mInst->messageBox() : nullptr;
}

bool DialogBox::showingDialog() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  return box && box->showingDialog;
}

bool DialogBox::showingLoadingScreen() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  return box && box->showingLoading;
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& ok,
                     Dialog::Callback callback, bool keepDialog) {
  Dialog* box = Box();
  if (!box) return;
  Play(AudioClips::Slide);
  Play(AudioClips::ButtonTap);
  // The dialog on show keeps its callback: a refused request is dropped together with its own,
  // though its sounds have been requested.
  if (box->showingDialog) return;
  box->callback = std::move(callback);
  box->Show(title, body, ok, keepDialog);
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& yes,
                     const std::string& no, Dialog::Callback callback, bool showCancelButton,
                     bool skipCallbackDelay, bool keepDialog) {
  Dialog* box = Box();
  if (!box) return;
  // Starts the loading fade-out. Dialog::Show then cuts that fade short and hides the screen at
  // once, unless a dialog already shows.
  if (box->showingLoading) HideLoadingScreen();
  Play(AudioClips::Slide);
  Play(AudioClips::Slide);
  if (box->showingDialog) return;
  box->callback = std::move(callback);
  box->Show(title, body, yes, no, showCancelButton, skipCallbackDelay, keepDialog);
}

void DialogBox::ShowLoadingScreen(const std::string& status, bool canCancel,
                                  std::function<void()> cancelCallback, bool hideLoadingWheel) {
  Dialog* box = Box();
  if (!box) return;
  Play(AudioClips::Slide);
  // A wait already on show only changes its text; the new cancel callback, canCancel and wheel
  // choice are ignored.
  if (box->showingLoading) {
    box->UpdateLoadingScreenText(status);
    return;
  }
  box->ShowLoading(status, canCancel, std::move(cancelCallback), hideLoadingWheel);
}

void DialogBox::HideLoadingScreen() {
  if (Dialog* box = Box()) box->HideLoading();
}

void DialogBox::ShowToastMessage(const std::string& message, float showDuration) {
  Dialog* box = Box();
  if (!box) return;
  Play(AudioClips::Slide);
  box->ShowToast(message, showDuration);
}

void DialogBox::CloseDialogWithCancelCallback() {
  Dialog* box = Box();
  // Kept dialogs are left alone here; ForceCloseDialogWithCancelCallback closes them too.
  if (!box || box->keepDialog() || !box->showingDialog) return;
  box->CloseDialogWithCancelCallback(false);
}

void DialogBox::ForceCloseDialogWithCancelCallback() {
  if (Dialog* box = Box()) box->ForceCloseWithCancel();
}

bool DialogBox::HandleBack() {
  Dialog* box = mInst ? mInst->mBox.get() : nullptr;
  return box && box->HandleBack();
}
