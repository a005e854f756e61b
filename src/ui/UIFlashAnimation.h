#pragma once

#include <string>

#include "platform/tween/ClipPlayer.h"
#include "ui/UIButton.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// Gives its clip player the skin's clip and plays the keyed sequence, over and over; optionally
// leaves it on its last frame when the object is disabled.
class UIFlashAnimation : public UIFramework {
 public:
  const UIFlashStyle* style = nullptr;
  platform::ClipPlayer* clip = nullptr;
  std::string animationKey;
  bool jumpToEndFrameOnDisable = false;

 protected:
  void Start() override;
  void OnDisable() override;
};

}  // namespace OvraUiFramework
