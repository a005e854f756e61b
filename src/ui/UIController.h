#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "ui/ConnectivityCheck.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"

// The base of a scene's controller: shows and closes its screens and windows by name (showing
// one first closes the open one), routes the back key, and keeps a connectivity probe running.
class UIController : public platform::Component {
 public:
  std::vector<platform::Handle<UIScreen>> screens;
  std::vector<platform::Handle<UIWindow>> windows;

  // Whether the backend logged in during this run (the account layer's answer by default).
  static std::function<bool()> loggedInToCurrentSession;
  // Makes the probe's check; a curl GET of the configured address unless replaced (tests).
  static std::function<std::unique_ptr<ConnectivityCheck>()> makeConnectivityCheck;

  void ShowScreen(UIScreens screenName, UIScreen::ScreenTweenCallback callback = {},
                  bool forceClose = false);
  void HideScreen(UIScreens state, bool forceClose, UIScreen::ScreenTweenCallback callback);
  UIScreen* GetScreen(UIScreens state) const;
  void HideAllScreens();

  void ShowWindow(UIWindows windowName, UIWindow::WindowTweenCallback callback = {},
                  bool forceClose = false);
  void HideWindow(UIWindows windowName, UIWindow::WindowTweenCallback callback);
  UIWindow* GetWindow(UIWindows type) const;
  void HideAllWindows(bool forceClose);
  bool IsAnyWindowOpen() const;

  bool CheckIfConnectedToInternet(bool showDialog, std::function<void()> noInternetCallback);
  bool CheckIfLoggedInToCurrentSession(bool showDialog, std::function<void()> loginCallback);

  // Probes now, then `delay` seconds after each answer, while this controller runs.
  void PingWebsiteToCheckInternet(float delay);

  virtual void HandleBack() {}
  virtual void InitApp();

  // The back key was released: the dialog overlay gets it first, then HandleBack.
  void OnBackKey();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void OnUIStateChanged(UIScreens screen) { (void)screen; }

  platform::Subscription _uiState;
  platform::Subscription _sceneLoaded;
  platform::Subscription _backKey;
  std::unique_ptr<ConnectivityCheck> _check;
};
