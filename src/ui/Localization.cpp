/*
 * Gives the localization hooks usable defaults until they are bound: each key's own name and "en".
 */
#include "ui/Localization.h"

namespace OvraUiFramework {

std::function<std::string(LKeys)> Localization::text = [](LKeys key) { return enums::Name(key); };
std::function<std::string()> Localization::currentLanguage = [] { return std::string("en"); };
platform::Event<> Localization::onLanguageChanged;

}  // namespace OvraUiFramework
