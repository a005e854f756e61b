#pragma once

#include "platform/ui/Graphic.h"
#include "ui/UIButton.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// An image in the skin's sprite and colour; overrideSprite keeps a sprite set by the scene.
class UIImage : public UIFramework {
 public:
  const UIImageStyle* style = nullptr;
  bool overrideSprite = false;
  platform::Image* sprite = nullptr;

  void UpdateUI() override {
    if (MayRestyle()) Apply();
  }

 protected:
  void OnEnable() override { Apply(); }
  void Start() override { Apply(); }

 private:
  void Apply();
};

// The same for a sprite drawn outside a canvas; styled once, when it starts.
class UISpriteRenderer : public UIFramework {
 public:
  const UISpriteRendererStyle* style = nullptr;
  bool overrideSprite = false;
  platform::Image* sprite = nullptr;

 protected:
  void Start() override;
};

// Applies an image style entry to an image: the sprite unless kept, then the colour.
void ApplyImageStyle(const ImageStyleEntry* entry, platform::Image* image, bool keepSprite);

}  // namespace OvraUiFramework
