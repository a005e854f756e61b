/*
 * Binds the widgets' text and language lookups to the game's own localization, asking it afresh on
 * each call rather than caching an answer.
 */
#include "ui/UILocalization.h"

#include "core/Game.h"
#include "core/Localization.h"

namespace OvraUiFramework {

std::function<std::string(LKeys)> UILocalization::text = [](LKeys key) {
  return Game::GetLocTxt(key);
};
std::function<std::string()> UILocalization::currentLanguage = [] {
  return enums::Name(::Localization::Instance().language());
};
platform::Event<> UILocalization::onLanguageChanged;

}  // namespace OvraUiFramework
