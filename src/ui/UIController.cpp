/*
 * Coordinates screens and windows so that a new one is shown through the close callback of the
 * active one. Start closes whatever is active; ShowScreen and ShowWindow find the first active
 * entry and hand it the opening of the target. Around that, the controller clears stale transition
 * locks, routes the back key while enabled, and offers connection and login checks that can raise
 * a dialog.
 */
#include "ui/UIController.h"

#include "core/Game.h"
#include "core/LKeys.h"
#include "core/PlayerPreference.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"
#include "ui/UILocalization.h"

namespace {

std::string Loc(LKeys key) {
  return OvraUiFramework::UILocalization::text(key);
}

}  // namespace

std::function<bool()> UIController::loggedInToCurrentSession = [] {
  return PlayerPreference::loggedInToCurrentSession && PlayerPreference::loggedInToCurrentSession();
};
// Used while _check is empty; the checker it returns is kept for later pings.
std::function<std::unique_ptr<ConnectivityCheck>()> UIController::makeConnectivityCheck = [] {
  return std::make_unique<CurlConnectivityCheck>();
};

void UIController::Awake() {
  // A scene that starts cannot inherit a transition cut short by the scene before it.
  TransitionLock::Release();
  _sceneLoaded = sceneObject()->manager().sceneLoaded.Subscribe(
      [](platform::Scene&, platform::LoadSceneMode) { TransitionLock::Release(); });
}

void UIController::OnEnable() {
  // The stored handles pair with the Resets in OnDisable, so enabling again does not leave two
  // subscriptions.
  _uiState = Game::onUIStateChangedEvent.Subscribe([this](UIScreens s) { OnUIStateChanged(s); });
  // Escape is the device's back key.
  if (auto* ui = platform::UiSystem::TryCurrent()) {
    _backKey = ui->events().keyPressed.Subscribe([this](platform::Key key) {
      if (key == platform::Key::Escape) OnBackKey();
    });
  }
}

void UIController::OnDisable() {
  _uiState.Reset();
  _backKey.Reset();
}

void UIController::Start() {
  InitApp();
}

void UIController::Update() {
  // Clears a lock whose transition was killed, for the readers of the flag as well.
  TransitionLock::IsLocked();
}

void UIController::OnBackKey() {
  // The dialog gets the key first; the controller acts only when the dialog did not take it.
  if (DialogBox::HandleBack()) return;
  HandleBack();
}

void UIController::InitApp() {
  HideAllScreens();
  HideAllWindows(true);
}

UIScreen* UIController::GetScreen(UIScreens state) const {
  // The first match wins and null entries are skipped; callers must handle null for an
  // unregistered name.
  for (const auto& h : screens) {
    if (h && h->screenName == state) return h.get();
  }
  return nullptr;
}

// The target is looked up when the old screen's close callback runs, not now. If it is not found,
// the old screen is still closed and callback does not run. Asking for the active screen closes it
// and then shows it again.
void UIController::ShowScreen(UIScreens screenName, UIScreen::ScreenTweenCallback callback,
                              bool forceClose) {
  UIScreen* active = nullptr;
  for (const auto& h : screens) {
    if (h && h->IsActive()) {
      active = h.get();
      break;
    }
  }
  // Closing may outlast this controller, so the closure holds a handle and checks it before use.
  platform::Handle<UIController> self = this;
  auto showTarget = [self, screenName, callback] {
    if (!self) return;
    if (UIScreen* target = self->GetScreen(screenName)) target->ShowScreen(callback);
  };
  if (!active) {
    showTarget();
    return;
  }
  active->CloseScreen(forceClose, showTarget);
}

void UIController::HideScreen(UIScreens state, bool forceClose,
                              UIScreen::ScreenTweenCallback callback) {
  if (UIScreen* s = GetScreen(state)) {
    s->CloseScreen(forceClose, std::move(callback));
  } else if (callback) {
    // A missing screen counts as hidden, so a caller that chains on the callback still goes on.
    callback();
  }
}

void UIController::HideAllScreens() {
  for (const auto& h : screens) {
    if (h && h->IsActive()) h->CloseScreen(true, {});
  }
}

UIWindow* UIController::GetWindow(UIWindows type) const {
  for (const auto& h : windows) {
    if (h && h->windowName == type) return h.get();
  }
  return nullptr;
}

void UIController::ShowWindow(UIWindows windowName, UIWindow::WindowTweenCallback callback,
                              bool forceClose) {
  // Unlike ShowScreen, this resolves the target up front and tests the handle again once the other
  // window has closed.
  platform::Handle<UIWindow> target = GetWindow(windowName);
  UIWindow* active = nullptr;
  for (const auto& h : windows) {
    if (h && h->IsActive()) {
      active = h.get();
      break;
    }
  }
  if (!active) {
    if (target) target->ShowWindow(std::move(callback));
    return;
  }
  active->CloseWindow(forceClose, [target, callback] {
    if (target) target->ShowWindow(callback);
  });
}

void UIController::HideWindow(UIWindows windowName, UIWindow::WindowTweenCallback callback) {
  if (UIWindow* w = GetWindow(windowName)) {
    w->CloseWindow(false, std::move(callback));
  } else if (callback) {
    callback();
  }
}

void UIController::HideAllWindows(bool forceClose) {
  for (const auto& h : windows) {
    if (h && h->IsActive()) h->CloseWindow(forceClose);
  }
}

bool UIController::IsAnyWindowOpen() const {
  for (const auto& h : windows) {
    if (h && h->IsActive()) return true;
  }
  return false;
}

// Returns without waiting for the dialog's answer. The callback runs on either answer, and is
// dropped when showDialog is false or the connection is up.
bool UIController::CheckIfConnectedToInternet(bool showDialog,
                                              std::function<void()> noInternetCallback) {
  if (!Game::isConnectedToInternet() && showDialog) {
    DialogBox::Show(Loc(LKeys::NONET), Loc(LKeys::CHECKCONNECTION), Loc(LKeys::OK),
                    [cb = std::move(noInternetCallback)](bool, bool) {
                      if (cb) cb();
                    });
  }
  return Game::isConnectedToInternet();
}

bool UIController::CheckIfLoggedInToCurrentSession(bool showDialog,
                                                   std::function<void()> loginCallback) {
  // An empty hook counts as not logged in.
  const bool loggedIn = loggedInToCurrentSession && loggedInToCurrentSession();
  if (!loggedIn && showDialog) {
    DialogBox::Show(Loc(LKeys::ALERT), Loc(LKeys::NOTLOGGEDINMESSAGE), Loc(LKeys::OK),
                    [cb = std::move(loginCallback)](bool, bool) {
                      if (cb) cb();
                    });
  }
  return loggedIn;
}

// Each answer schedules the next check, so checks from one call do not overlap and one call keeps
// them going. With a delay of 5 and an answer that takes 2, checks start 7 apart.
void UIController::PingWebsiteToCheckInternet(float delay) {
  if (!_check && makeConnectivityCheck) _check = makeConnectivityCheck();
  if (!_check) return;
  platform::Handle<UIController> self = this;
  _check->Check([self, delay](bool connected) {
    if (!self) return;
    Game::isConnentedToGoogle = connected;
    // A delayed closure of this component: it ends when the controller is disabled or gone.
    self->InvokeDelayed(delay, [self, delay] {
      if (self) self->PingWebsiteToCheckInternet(delay);
    });
  });
}
