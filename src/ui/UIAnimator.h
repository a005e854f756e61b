/*
 * Declares a component set up through public fields: a flag turns on each channel and the fields
 * beside it shape its tween. OnEnable calls Play, which reads the tween settings at that moment,
 * so later changes to them show from the next Play.
 */
#pragma once

#include <limits>
#include <vector>

#include "core/AudioClips.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace OvraUiFramework {

// Tweens its object from set start values to end values each time it is enabled: position,
// scale, z rotation and colour, each with its own time, ease, delay and loop; disabling puts
// every channel back at its start.
class UIAnimator : public platform::Component {
 public:
  // Both text kinds lead to the same platform::Text lookup.
  enum class ComponentType { Image = 0, TextMeshUI = 1, Text = 2 };
  using Ease = platform::Ease;
  using Loop = platform::LoopType;
  // The smallest positive normal float, not the most negative one, so a real coordinate of 0 never
  // counts as unset.
  static constexpr float kUnset = std::numeric_limits<float>::min();

  bool _playAudioClip = false;
  AudioClips _audioClip = AudioClips::ButtonTap;
  float _playAudioDelay = 0;
  float _playVolume = 1;

  bool translate = false;
  platform::Vector2 translateFrom, translateTo;
  // Awake fills this in only if both coordinates are unset; setting just one keeps the pair as it
  // is.
  platform::Vector2 translateToCurPos{kUnset, kUnset};
  bool translateToCurrentPostion = false;
  Ease translateTweenType = Ease::Linear;
  Loop translateLoopType = Loop::Once;
  float translateTime = 1, translateDelay = 0;

  bool scale = false;
  platform::Vector2 scaleFrom, scaleTo;
  Ease scaleTweenType = Ease::Linear;
  Loop scaleLoopType = Loop::Once;
  float scaleTime = 1, scaleDelay = 0;

  bool rotate = false;
  float rotateZFrom = 0, rotateZTo = 0;
  Ease rotateTweenType = Ease::Linear;
  Loop rotateLoopType = Loop::Once;
  float rotateTime = 1, rotateDelay = 0;

  bool color = false;
  ComponentType componentType = ComponentType::Image;
  platform::Color colorFrom = platform::Color::white();
  platform::Color colorTo = platform::Color::white();
  Ease colorTweenType = Ease::Linear;
  Loop colorLoopType = Loop::Once;
  float colorTweenTime = 1, colorTweenDelay = 0;

  platform::RectTransform* myTrans = nullptr;
  // Looked up by componentType in Play when null and kept afterwards, so a later change of
  // componentType has no effect.
  platform::Graphic* graphic = nullptr;

  void Play();

 protected:
  void Awake() override;
  void OnEnable() override { Play(); }
  void OnDisable() override;

 private:
  void ToStart();
  void Configure(platform::TweenRef t, Ease ease, Loop loop, float delay);

  // Handles of the current run, emptied by each Play and by OnDisable.
  std::vector<platform::TweenRef> _tweens;
};

}  // namespace OvraUiFramework
