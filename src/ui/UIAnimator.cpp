/*
 * Runs up to four tweens on one object from configured start values. Play cancels the previous
 * run, puts the enabled channels at their start and begins a tween for each; Configure stores
 * every handle in _tweens so that the next Play or OnDisable can cancel it.
 */
#include "ui/UIAnimator.h"

#include "core/SoundManager.h"
#include "platform/ui/Text.h"

namespace OvraUiFramework {

using platform::Tweener;
using platform::Vector2;

void UIAnimator::Configure(platform::TweenRef t, Ease ease, Loop loop, float delay) {
  t.SetEase(ease).SetDelay(delay).SetLoops(loop);
  _tweens.push_back(t);
}

void UIAnimator::Awake() {
  if (!myTrans) myTrans = GetComponent<platform::RectTransform>();
  // The target is captured before ToStart moves the rectangle to translateFrom, and only while
  // both coordinates are still kUnset, so a configured target survives.
  if (myTrans && translateToCurrentPostion && translateToCurPos.x == kUnset &&
      translateToCurPos.y == kUnset) {
    translateToCurPos = myTrans->anchoredPosition();
  }
}

void UIAnimator::ToStart() {
  if (myTrans) {
    if (translate) myTrans->SetAnchoredPosition(translateFrom);
    if (rotate) myTrans->SetLocalRotation(rotateZFrom);
    if (scale) myTrans->SetLocalScale({scaleFrom.x, scaleFrom.y, 1});
  }
  if (color && graphic) graphic->color = colorFrom;
}

void UIAnimator::Play() {
  if (_playAudioClip) {
    // The manager is looked up when the delay ends, not when Play runs.
    InvokeDelayed(_playAudioDelay, [this] {
      if (SoundManager::instance) SoundManager::instance->PlayOneShot(_audioClip, _playVolume);
    });
  }
  // Image and both label kinds are graphics of the toolkit.
  if (!graphic) {
    // The cast gives both branches a common type, which Image* and Text* lack.
    graphic = componentType == ComponentType::Image
                  ? static_cast<platform::Graphic*>(GetComponent<platform::Image>())
                  : GetComponent<platform::Text>();
  }
  // Old tweens end before ToStart, or they could go on writing over the start values and compete
  // with the new ones.
  for (auto& t : _tweens) t.Cancel();
  _tweens.clear();
  ToStart();
  auto& tweener = Tweener::Current();
  auto* rect = myTrans;
  if (translate && rect) {
    const Vector2 to = translateToCurrentPostion ? translateToCurPos : translateTo;
    Configure(tweener.Value(this, translateFrom, to, translateTime,
                            [rect](Vector2 p) { rect->SetAnchoredPosition(p); }),
              translateTweenType, translateLoopType, translateDelay);
  }
  if (scale && rect) {
    Configure(tweener.Value(this, scaleFrom, scaleTo, scaleTime,
                            [rect](Vector2 s) {
                              rect->SetLocalScale({s.x, s.y, 1});
                            }),
              scaleTweenType, scaleLoopType, scaleDelay);
  }
  if (rotate && rect) {
    Configure(tweener.Value(this, rotateZFrom, rotateZTo, rotateTime,
                            [rect](float z) { rect->SetLocalRotation(z); }),
              rotateTweenType, rotateLoopType, rotateDelay);
  }
  if (color && graphic) {
    auto* g = graphic;
    Configure(tweener.Value(this, colorFrom, colorTo, colorTweenTime,
                            [g](platform::Color c) { g->color = c; }),
              colorTweenType, colorLoopType, colorTweenDelay);
  }
}

void UIAnimator::OnDisable() {
  // Cancelling first keeps a running tween from moving the object off its start again.
  for (auto& t : _tweens) t.Cancel();
  _tweens.clear();
  ToStart();
}

}  // namespace OvraUiFramework
