/*
 * Shows and closes a panel, either at once or through a paired fade and slide. Each path releases
 * the transition lock before it runs the callback, because a request made while the lock is held
 * is dropped. Closing leaves Game::activeScreen as it is; destruction clears it if it still points
 * here.
 */
#include "ui/UIScreen.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "ui/TransitionLock.h"

using platform::Ease;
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

void UIScreen::ShowScreen(ScreenTweenCallback callback) {
  if (tweening()) return;
  _motion.FindParts();
  if (!hasEntryAnimation) {
    TransitionLock::Release();
    _motion.SetPosition({0, 0});
    sceneObject()->SetActive(true);
    _motion.SetAlpha(1);
    Game::SetUIState(screenName);
    Game::activeScreen = this;
    if (callback) callback();
    return;
  }
  // The panel is moved to its entry position before it is activated, so it does not first appear
  // at its resting place.
  _motion.SetPosition(panelEntryPos);
  _motion.Fade(0, 1, SCREENANIMATIONTIME, Ease::OutCirc);
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::Slide, 1);
  sceneObject()->SetActive(true);
  // The UI state changes when the slide lands, whereas activeScreen below is set as soon as it
  // starts.
  _motion.Slide(panelEntryPos, Vector2{0, 0}, SCREENANIMATIONTIME, Ease::OutCirc)
      .OnComplete([this, callback] {
        TransitionLock::Release();
        Game::SetUIState(screenName);
        if (callback) callback();
      });
  Game::activeScreen = this;
}

void UIScreen::CloseScreen(bool forceClose, ScreenTweenCallback callback) {
  if (tweening()) return;
  // An inactive panel has nothing to animate, so it takes the immediate path, as a forced close
  // does.
  if (hasExitAnimation && !forceClose && IsActive()) {
    _motion.FindParts();
    _motion.Fade(1, 0, kCloseTime, Ease::InCirc);
    _motion.Slide(Vector2{0, 0}, panelExitPos, kCloseTime, Ease::InCirc)
        .OnComplete([this, callback] {
          TransitionLock::Release();
          sceneObject()->SetActive(false);
          if (callback) callback();
        });
    return;
  }
  TransitionLock::Release();
  if (!hasExitAnimation) {
    _motion.FindParts();
    _motion.SetAlpha(0);
  }
  sceneObject()->SetActive(false);
  if (callback) callback();
}

void UIScreen::ResetScreen() {
  if (canvasGroup) canvasGroup->alpha = 0;
}

void UIScreen::OnDestroy() {
  _motion.ReleaseLockIfHeld();
  // Another screen may have taken over since, and its pointer must stay; this one's would dangle.
  if (Game::activeScreen == this) Game::activeScreen = nullptr;
}
