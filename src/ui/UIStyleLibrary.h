#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/gfx/Sprite.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// The style assets of the build: named button, image and text styles, each a list with one
// entry per skin, read from assets/styles.json (format in docs/ui.md).
class UIStyleLibrary {
 public:
  // Loaded on first use; a broken file is logged and leaves the library empty, so widgets keep
  // their own look.
  static UIStyleLibrary& Shared();
  // Replaces the styles with the JSON text; false with the reason in `error` when it is not a
  // valid styles file (the library is then left as it was).
  bool LoadText(std::string_view json, std::string& error);

  const UIButtonStyle* Button(std::string_view name) const;
  const UIImageStyle* Image(std::string_view name) const;
  const UITextStyle* Text(std::string_view name) const;

  // Finds a sprite by the name a style gives; no sprites until the art is registered.
  static std::function<const platform::Sprite*(const std::string&)> spriteLookup;

 private:
  std::map<std::string, UIButtonStyle, std::less<>> _buttons;
  std::map<std::string, UIImageStyle, std::less<>> _images;
  std::map<std::string, UITextStyle, std::less<>> _texts;
};

}  // namespace OvraUiFramework
