#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"

namespace Velmora {

// A one-shot coin sparkle: each time it is enabled the image waits a moment, then flashes in
// and out with a coin tick.
class UIBling : public platform::Component {
 public:
  static constexpr float SPEED = 0.3f;
  static constexpr float MIN = 0.0f;
  static constexpr float MAX = 1.0f;

  void Animate();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  platform::Image* _image = nullptr;
};

}  // namespace Velmora
