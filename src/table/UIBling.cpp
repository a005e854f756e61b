/*
 * Hides the image on enable and calls Animate by name after a random delay, which is why Awake
 * registers that name first. Animate then chains two alpha tweens, up and down.
 */
#include "table/UIBling.h"

#include "core/AudioClips.h"
#include "match/Port.h"
#include "match/SoundPort.h"
#include "platform/Runtime.h"
#include "platform/tween/Tween.h"

namespace Velmora {

void UIBling::Awake() {
  _image = GetComponent<platform::Image>();
  DefineMethod("Animate", [this] { Animate(); });
}

void UIBling::OnEnable() {
  if (!_image) return;
  _image->color = _image->color.WithAlpha(MIN);
  Invoke("Animate", platform::Runtime::Current().random.Range(0.3f, 1.2f));
}

void UIBling::Animate() {
  if (!_image) return;
  Port<SoundPort>::Get().PlayOneShot(AudioClips::CoinTick,
                                     platform::Runtime::Current().random.Range(0.1f, 0.3f));
  platform::Image* image = _image;
  auto& tweens = platform::Tweener::Current();
  // A flash still under way is stopped first, so two tweens never write the same alpha. The
  // callbacks hold the image, not this component.
  tweens.Cancel(image);
  tweens
      .Value(image, MIN, MAX, SPEED, [image](float a) { image->color = image->color.WithAlpha(a); })
      .OnComplete([image] {
        platform::Tweener::Current().Value(
            image, MAX, MIN, SPEED, [image](float a) { image->color = image->color.WithAlpha(a); });
      });
}

}  // namespace Velmora
