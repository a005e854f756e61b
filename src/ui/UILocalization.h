#pragma once

#include <functional>
#include <string>

#include "core/LKeys.h"
#include "platform/Event.h"

namespace OvraUiFramework {

// What the widgets ask of the localization: the text of a key, the current language code and a
// change of language. The text and the language come from the game's sheet; whoever switches
// the language raises onLanguageChanged (tests replace the two lookups).
struct UILocalization {
  static std::function<std::string(LKeys)> text;
  static std::function<std::string()> currentLanguage;
  static platform::Event<> onLanguageChanged;
};

}  // namespace OvraUiFramework
