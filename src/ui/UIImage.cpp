/*
 * Copies the running skin's sprite and colour onto an image, which is looked up on the same object
 * when none was assigned.
 */
#include "ui/UIImage.h"

namespace OvraUiFramework {

void ApplyImageStyle(const ImageStyleEntry* entry, platform::Image* image, bool keepSprite) {
  if (!entry || !image) return;
  // keepSprite guards the sprite alone; the colour is replaced either way.
  if (!keepSprite) image->sprite = entry->sprite;
  image->color = entry->normalColor;
}

void UIImage::Apply() {
  if (!sprite) sprite = GetComponent<platform::Image>();
  ApplyImageStyle(style ? style->currentStyle() : nullptr, sprite, overrideSprite);
}

void UISpriteRenderer::Start() {
  if (!sprite) sprite = GetComponent<platform::Image>();
  ApplyImageStyle(style ? style->currentStyle() : nullptr, sprite, overrideSprite);
}

}  // namespace OvraUiFramework
