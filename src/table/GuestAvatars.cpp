/*
 * Turns an avatar id into a picture, preferring the current skin's list and falling back to the
 * table's own art when there is no skin data or its list is empty.
 */
#include "table/GuestAvatars.h"

#include "core/GameSkins.h"
#include "table/TableArt.h"

namespace Velmora {

int GuestAvatarIndex(int avatarID) {
  const GameData* data = GameSkinData::TryCurrentGameData();
  const int count = data && !data->guestAvatars().empty()
                        ? static_cast<int>(data->guestAvatars().size())
                        : TableArt::kAvatarCount;
  // With eight avatars, 7 stays 7, while 8 and -1 both become 0.
  return avatarID < 0 || avatarID >= count ? 0 : avatarID;
}

const platform::Sprite* GuestAvatarSprite(int avatarID) {
  const int index = GuestAvatarIndex(avatarID);
  const GameData* data = GameSkinData::TryCurrentGameData();
  if (data && !data->guestAvatars().empty()) {
    // A listed name without a picture falls through to the built-in avatar of the same index.
    if (const auto* sprite =
            TableArt::Shared().Get(data->guestAvatars()[static_cast<std::size_t>(index)]))
      return sprite;
  }
  return TableArt::Shared().Avatar(index);
}

}  // namespace Velmora
