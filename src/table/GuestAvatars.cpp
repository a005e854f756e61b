#include "table/GuestAvatars.h"

#include "core/GameSkins.h"
#include "ui/UIStyleLibrary.h"

namespace Velmora {

namespace {
const std::vector<std::string>& AvatarNames() {
  static const std::vector<std::string> none;
  const GameData* data = GameSkinData::TryCurrentGameData();
  return data ? data->guestAvatars() : none;
}
}  // namespace

int GuestAvatarIndex(int avatarID) {
  const auto count = static_cast<int>(AvatarNames().size());
  return avatarID < 0 || avatarID >= count ? 0 : avatarID;
}

const platform::Sprite* GuestAvatarSprite(int avatarID) {
  const auto& names = AvatarNames();
  const auto& lookup = OvraUiFramework::UIStyleLibrary::spriteLookup;
  if (names.empty() || !lookup) return nullptr;
  return lookup(names[static_cast<std::size_t>(GuestAvatarIndex(avatarID))]);
}

}  // namespace Velmora
