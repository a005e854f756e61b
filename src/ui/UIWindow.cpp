/*
 * Moves a window in and out with a fade and a slide, both started through one PanelMotion. While
 * the shared lock is held, ShowWindow and CloseWindow return at once and drop the request,
 * callback included. When a slide completes, it releases the lock and then runs the callback.
 */
#include "ui/UIWindow.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "ui/TransitionLock.h"

using platform::Ease;
using platform::Vector2;

namespace {
constexpr float kFadeOutTime = 0.4f;
}

bool UIWindow::tweening() {
  return TransitionLock::IsLocked();
}

bool UIWindow::IsActive() const {
  return sceneObject() && sceneObject()->activeSelf();
}

void UIWindow::ShowWindow(WindowTweenCallback callback) {
  if (tweening()) return;
  _motion.FindParts();
  if (canvasGroup && SoundManager::instance) {
    SoundManager::instance->PlayOneShot(AudioClips::Slide, 1);
  }
  _motion.Fade(0, 1, WINDOWANIMATIONTIME, Ease::OutCirc);
  _motion
      .Slide(panelEntryPos, Vector2{0, 0}, WINDOWANIMATIONTIME, Ease::OutCirc,
             [this] { sceneObject()->SetActive(true); })
      .OnComplete([callback] {
        TransitionLock::Release();
        if (callback) callback();
      });
  Game::activeWindow = this;
}

void UIWindow::CloseWindow(bool forceClose, WindowTweenCallback callback) {
  if (tweening()) return;
  // A forced close, or one of an inactive window, skips the motion and runs its callback within
  // this call, after deactivation.
  if (!forceClose && IsActive()) {
    _motion.FindParts();
    _motion.Fade(1, 0, kFadeOutTime, Ease::InCirc);
    _motion.Slide(Vector2{0, 0}, panelExitPos, WINDOWANIMATIONTIME, Ease::InCirc)
        .OnComplete([this, callback] {
          // Released first, so the callback can itself show or close another window.
          TransitionLock::Release();
          if (callback) callback();
          sceneObject()->SetActive(false);
        });
    return;
  }
  TransitionLock::Release();
  sceneObject()->SetActive(false);
  if (callback) callback();
}

void UIWindow::OnDestroy() {
  _motion.ReleaseLockIfHeld();
  // Another window may have been shown since; its entry must stay.
  if (Game::activeWindow == this) Game::activeWindow = nullptr;
}
