#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"

// The overlay of the scene: one dialog (one button, or yes and no), a loading screen and a
// toast, each on its own layer with its own fade.
class Dialog : public platform::Component {
 public:
  // (true, false) for OK or yes, (false, false) for no, (false, true) for a cancel.
  using Callback = std::function<void(bool response, bool didCancel)>;
  static constexpr float TWEENSPEED = 0.5f;

  Callback callback;
  platform::Text* title = nullptr;
  platform::Text* body = nullptr;
  OvraUiFramework::UIButton* okButton = nullptr;
  OvraUiFramework::UIButton* yesButton = nullptr;
  OvraUiFramework::UIButton* noButton = nullptr;
  platform::Text* okButtonText = nullptr;
  platform::Text* yesButtonText = nullptr;
  platform::Text* noButtonText = nullptr;
  platform::SceneObject* loadingScreen = nullptr;
  platform::SceneObject* toastScreen = nullptr;
  platform::Text* loadingText = nullptr;
  platform::Text* toastText = nullptr;
  platform::SceneObject* dialogPanel = nullptr;
  platform::SceneObject* cancelButton = nullptr;
  platform::CanvasGroup* loadingScreenCanvasGroup = nullptr;
  platform::CanvasGroup* dialogScreenCanvasGroup = nullptr;
  platform::CanvasGroup* toastScreenCanvasGroup = nullptr;
  platform::ClipPlayer* dialogPanelAnimator = nullptr;
  platform::RectTransform* dialogPanelAnimatorRect = nullptr;
  platform::ClipPlayer* loadingWheelAnimator = nullptr;
  platform::SceneObject* loadingWheel = nullptr;
  OvraUiFramework::UIButton* cancelLoadingButton = nullptr;

  bool showingDialog = false;
  bool showingLoading = false;
  bool skipCallbackDelay = false;
  bool canCancelLoadingScreen = false;
  std::function<void()> cancelLoadingScreenCallback;

  bool keepDialog() const { return _keepDialog; }

  void Show(const std::string& titleText, const std::string& bodyText, const std::string& okText,
            bool keepDialog);
  void Show(const std::string& titleText, const std::string& bodyText, const std::string& yesText,
            const std::string& noText, bool showCancelButton, bool skipCallbackDelay,
            bool keepDialog);
  void OnButtonYes();
  void OnButtonNo();
  void ButtonCallback(bool yes);
  void ForceHideDialog();
  void HideDialog();
  void CloseDialogWithCancelCallback(bool forceClose);
  // A cancel only while a dialog shows; the callback is cleared after it.
  void ForceCloseWithCancel();

  void ShowLoading(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                   bool hideLoadingWheel);
  void HideLoading();
  void UpdateLoadingScreenText(const std::string& status);
  void ShowToast(const std::string& message, float showDuration);
  void HideToast();
  // The back key: cancels a cancellable loading screen. True when it used the press.
  bool HandleBack();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  using Layer = platform::TweenRef;
  void Fade(Layer& layer, platform::CanvasGroup* group, float from, float to,
            std::function<void()> onStart, std::function<void()> onComplete);
  void ShowPanel();
  void FadeOutPanel(std::function<void()> onFaded);

  bool _keepDialog = false;
  bool _answered = false;  // the dialog that shows has given its answer
  unsigned _shows = 0;
  Layer _dialogFade;
  Layer _loadingFade;
  Layer _toastFade;
  std::function<void()> _pendingLoadingCancel;
  platform::SubscriptionList _buttons;
};
