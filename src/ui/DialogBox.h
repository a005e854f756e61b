#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "ui/Dialog.h"

// The facade every subsystem calls to show notices, questions, waits and toasts. One per scene;
// each call does nothing when the scene has none or its overlay cannot be made.
class DialogBox : public platform::Component {
 public:
  // Builds the overlay under `parent`; the object it returns carries the Dialog component.
  using Template = std::function<platform::SceneObject*(platform::SceneObject* parent)>;

  static platform::Handle<DialogBox> mInst;
  Template prefab;
  platform::Handle<platform::SceneObject> mChild;
  platform::Handle<Dialog> mBox;

  // The overlay, made on first use.
  Dialog* messageBox();

  static bool showingDialog();
  static bool showingLoadingScreen();
  static void Show(const std::string& title, const std::string& body, const std::string& ok,
                   Dialog::Callback callback, bool keepDialog = false);
  static void Show(const std::string& title, const std::string& body, const std::string& yes,
                   const std::string& no, Dialog::Callback callback, bool showCancelButton = false,
                   bool skipCallbackDelay = false, bool keepDialog = false);
  static void ShowLoadingScreen(const std::string& status, bool canCancel = false,
                                std::function<void()> cancelCallback = {},
                                bool hideLoadingWheel = false);
  static void HideLoadingScreen();
  static void ShowToastMessage(const std::string& message, float showDuration = 2);
  static void CloseDialogWithCancelCallback();
  static void ForceCloseDialogWithCancelCallback();
  // Offers a back-key press to the overlay; true when it used it.
  static bool HandleBack();

 protected:
  void Awake() override { mInst = this; }

 private:
  static Dialog* Box();
};
