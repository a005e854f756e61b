#include "ui/UIWindow.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "ui/TransitionLock.h"

using platform::Ease;
using platform::Tweener;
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

void UIWindow::FindParts() {
  if (!myTrans) myTrans = GetComponent<platform::RectTransform>();
  if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
}

void UIWindow::SetAlpha(float a) {
  if (canvasGroup) canvasGroup->alpha = a;
}

void UIWindow::SetPosition(Vector2 p) {
  if (myTrans) myTrans->SetAnchoredPosition(p);
}

void UIWindow::ShowWindow(WindowTweenCallback callback) {
  if (tweening()) return;
  FindParts();
  auto& tweener = Tweener::Current();
  if (canvasGroup) {
    SetAlpha(0);
    if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::Slide, 1);
    tweener.Value(this, 0.0f, 1.0f, WINDOWANIMATIONTIME, [this](float a) { SetAlpha(a); })
        .SetEase(Ease::OutCirc);
  }
  _move = tweener.Value(this, panelEntryPos, Vector2{0, 0}, WINDOWANIMATIONTIME,
                        [this](Vector2 p) { SetPosition(p); });
  _move.SetEase(Ease::OutCirc)
      .OnStart([this] {
        sceneObject()->SetActive(true);
        TransitionLock::Acquire(_move);
      })
      .OnComplete([callback] {
        TransitionLock::Release();
        if (callback) callback();
      });
  Game::activeWindow = this;
}

void UIWindow::CloseWindow(bool forceClose, WindowTweenCallback callback) {
  if (tweening()) return;
  if (!forceClose && IsActive()) {
    FindParts();
    auto& tweener = Tweener::Current();
    SetAlpha(1);
    tweener.Value(this, 1.0f, 0.0f, kFadeOutTime, [this](float a) { SetAlpha(a); })
        .SetEase(Ease::InCirc);
    _move = tweener.Value(this, Vector2{0, 0}, panelExitPos, WINDOWANIMATIONTIME,
                          [this](Vector2 p) { SetPosition(p); });
    _move.SetEase(Ease::InCirc)
        .OnStart([this] { TransitionLock::Acquire(_move); })
        .OnComplete([this, callback] {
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
  TransitionLock::ReleaseIfHeldBy(_move);
  if (Game::activeWindow == this) Game::activeWindow = nullptr;
}
