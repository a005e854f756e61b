/*
 * Resolves which skin entry the styles use, asking the skin data on every call so that a skin
 * change shows at the next lookup.
 */
#include "ui/UIStyle.h"

#include "core/Game.h"
#include "core/GameSkins.h"
#include "platform/Log.h"

namespace OvraUiFramework {

std::function<int()> currentSkinIndex = [] {
  const auto skins = GameSkinData::gameSkin();
  return skins ? skins->currentSkinIndex() : 0;
};

int CurrentStyleIndex() {
  if (Game::useGameSkinCleaner || !currentSkinIndex) return 0;
  return currentSkinIndex();
}

const TransformStyleEntry* UITransformStyle::currentStyle() const {
  // The qualified name reaches the base lookup; without it this method would call itself without
  // end.
  const auto* entry = UIStyle<TransformStyleEntry>::currentStyle();
  if (!entry) {
    platform::Log::Error(name +
                         " asset does not have all the skin styles. Add more styles to the array");
  }
  return entry;
}

}  // namespace OvraUiFramework
