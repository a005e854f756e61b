#include "ui/UIScreen.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "ui/TransitionLock.h"

using platform::Ease;
using platform::Tweener;
using platform::Vector2;

namespace {
constexpr float kCloseTime = 0.25f;
}

bool UIScreen::tweening() {
  return TransitionLock::IsLocked();
}

bool UIScreen::IsActive() const {
  return sceneObject() && sceneObject()->activeSelf();
}

void UIScreen::FindParts() {
  if (!myRect) myRect = GetComponent<platform::RectTransform>();
  if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
}

void UIScreen::SetAlpha(float a) {
  if (canvasGroup) canvasGroup->alpha = a;
}

void UIScreen::SetPosition(Vector2 p) {
  if (myRect) myRect->SetAnchoredPosition(p);
}

void UIScreen::ShowScreen(ScreenTweenCallback callback) {
  if (tweening()) return;
  FindParts();
  if (!hasEntryAnimation) {
    TransitionLock::Release();
    SetPosition({0, 0});
    sceneObject()->SetActive(true);
    SetAlpha(1);
    Game::SetUIState(screenName);
    Game::activeScreen = this;
    if (callback) callback();
    return;
  }
  auto& tweener = Tweener::Current();
  SetPosition(panelEntryPos);
  if (canvasGroup) {
    SetAlpha(0);
    tweener.Value(this, 0.0f, 1.0f, SCREENANIMATIONTIME, [this](float a) { SetAlpha(a); })
        .SetEase(Ease::OutCirc);
  }
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::Slide, 1);
  sceneObject()->SetActive(true);
  _move = tweener.Value(this, panelEntryPos, Vector2{0, 0}, SCREENANIMATIONTIME,
                        [this](Vector2 p) { SetPosition(p); });
  _move.SetEase(Ease::OutCirc)
      .OnStart([this] { TransitionLock::Acquire(_move); })
      .OnComplete([this, callback] {
        TransitionLock::Release();
        Game::SetUIState(screenName);
        if (callback) callback();
      });
  Game::activeScreen = this;
}

void UIScreen::CloseScreen(bool forceClose, ScreenTweenCallback callback) {
  if (tweening()) return;
  if (hasExitAnimation && !forceClose && IsActive()) {
    FindParts();
    auto& tweener = Tweener::Current();
    if (canvasGroup) {
      SetAlpha(1);
      tweener.Value(this, 1.0f, 0.0f, kCloseTime, [this](float a) { SetAlpha(a); })
          .SetEase(Ease::InCirc);
    }
    _move = tweener.Value(this, Vector2{0, 0}, panelExitPos, kCloseTime,
                          [this](Vector2 p) { SetPosition(p); });
    _move.SetEase(Ease::InCirc)
        .OnStart([this] { TransitionLock::Acquire(_move); })
        .OnComplete([this, callback] {
          TransitionLock::Release();
          sceneObject()->SetActive(false);
          if (callback) callback();
        });
    return;
  }
  TransitionLock::Release();
  if (!hasExitAnimation) {
    if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
    SetAlpha(0);
  }
  sceneObject()->SetActive(false);
  if (callback) callback();
}

void UIScreen::ResetScreen() {
  if (canvasGroup) canvasGroup->alpha = 0;
}

void UIScreen::OnDestroy() {
  // A transition that dies with its panel must not leave the lock set.
  TransitionLock::ReleaseIfHeldBy(_move);
  if (Game::activeScreen == this) Game::activeScreen = nullptr;
}
