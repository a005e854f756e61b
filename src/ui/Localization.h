#pragma once

#include <functional>
#include <string>

#include "core/LKeys.h"
#include "platform/Event.h"

namespace OvraUiFramework {

// What the widgets ask of the localization sheet: the text of a key, the current language code
// and a change of language. Bound by the localization layer; English tokens until then.
struct Localization {
  static std::function<std::string(LKeys)> text;
  static std::function<std::string()> currentLanguage;
  static platform::Event<> onLanguageChanged;
};

}  // namespace OvraUiFramework
