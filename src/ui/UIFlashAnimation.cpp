/*
 * On start, hands the clip player the running skin's clip and loops the keyed sequence; without a
 * player, style entry or clip, nothing plays.
 */
#include "ui/UIFlashAnimation.h"

namespace OvraUiFramework {

void UIFlashAnimation::Start() {
  if (!clip) clip = GetComponent<platform::ClipPlayer>();
  const FlashStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!clip || !entry || !entry->clip) return;
  clip->clip = entry->clip;
  clip->Play(animationKey, platform::ClipPlayMode::Loop);
}

void UIFlashAnimation::OnDisable() {
  if (jumpToEndFrameOnDisable && clip) clip->JumpToEnd();
}

}  // namespace OvraUiFramework
