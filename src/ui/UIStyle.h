#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioClips.h"
#include "platform/gfx/Sprite.h"
#include "platform/math/Vector.h"
#include "platform/tween/ClipPlayer.h"

namespace OvraUiFramework {

// Which entry of a style the running skin uses: 0 with the skin cleaner, else the index of the
// selected skin (0 when the build has no skins).
extern std::function<int()> currentSkinIndex;
int CurrentStyleIndex();

// A style asset: one entry per skin.
template <class Entry>
class UIStyle {
 public:
  std::string name;
  std::vector<Entry> styles = std::vector<Entry>(1);

  // The running skin's entry, or null when the asset has too few entries.
  const Entry* currentStyle() const {
    const auto i = static_cast<std::size_t>(CurrentStyleIndex());
    return i < styles.size() ? &styles[i] : nullptr;
  }
  std::vector<Entry>& allStyles() { return styles; }
};

struct ButtonStyleEntry {
  const platform::Sprite* sprite = nullptr;
  platform::Color normalColor = platform::Color::white();
  platform::Color disabledColor = platform::Color::white();
  platform::Color pressedColor = platform::Color::white();
  int buttonHeight = 100;
  float verticalPivot = 0.5f;
  AudioClips buttonTapAudioClip = AudioClips::ButtonTap;
};
struct ImageStyleEntry {
  const platform::Sprite* sprite = nullptr;
  platform::Color normalColor = platform::Color::white();
};
struct TextStyleEntry {
  platform::Color normalColor = platform::Color::white();
  std::string uiFontAsset;
  float fontSize = 36;
  int fontStyle = 0;
};
struct TextDataStyleEntry {
  std::string _text;
  const std::string& text() const { return _text; }
};
struct TransformStyleEntry {
  std::string transformJson;
};
struct FlashStyleEntry {
  std::shared_ptr<const platform::ClipAsset> clip;
};

using UIButtonStyle = UIStyle<ButtonStyleEntry>;
using UIImageStyle = UIStyle<ImageStyleEntry>;
using UIImageStyleArrayTest = UIStyle<ImageStyleEntry>;
using UISpriteRendererStyle = UIStyle<ImageStyleEntry>;
using UITextStyle = UIStyle<TextStyleEntry>;
using UITextDataStyle = UIStyle<TextDataStyleEntry>;
using UIFlashStyle = UIStyle<FlashStyleEntry>;

// The transform style reports an asset that lacks the running skin's entry.
class UITransformStyle : public UIStyle<TransformStyleEntry> {
 public:
  const TransformStyleEntry* currentStyle() const;
};

}  // namespace OvraUiFramework
