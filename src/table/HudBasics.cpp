/*
 * Plays one step of a countdown on a label, with its sound; the caller repeats it for each second.
 */
#include "table/HudBasics.h"

#include "core/SoundManager.h"
#include "platform/tween/Tween.h"

namespace Velmora::Hud {

void CountdownStep(platform::Text* label, LKeys key, int secondsLeft, float pulse) {
  if (label) {
    label->text = Loc(key) + " " + std::to_string(secondsLeft) + "...";
    platform::RectTransform* rt = label->rectTransform();
    auto& tweens = platform::Tweener::Current();
    // A swell left from the previous step would fight the new one over the scale.
    tweens.Cancel(label);
    tweens
        .Value(label, platform::Vector3{1, 1, 1}, platform::Vector3{pulse, pulse, 1}, 0.5f,
               [rt](platform::Vector3 s) { rt->SetLocalScale(s); })
        .SetLoops(platform::LoopType::PingPong, 1);
  }
  // Outside the label check, so the tick sounds even without a label.
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::CoinTick, 1);
}

}  // namespace Velmora::Hud
