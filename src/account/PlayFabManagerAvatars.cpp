/*
 * Turns avatar text into an index and a guest picture. GetProfileImage relies on
 * GetProfileAvatarIndex, which parses the text it is given and asks the account service only when
 * that gives a negative number. The local player's picture comes from guestAvatarIndex, which is
 * filled once and shared with the login code.
 */
#include "account/GuestAvatars.h"
#include "account/PlayFabManagerCalls.h"
#include "account/TextNumbers.h"
#include "core/ExtensionUtils.h"

const platform::Sprite* PlayFabManager::GuestAvatar(int index) const {
  return GuestAvatars::Sprite(index);
}

void PlayFabManager::GetLocalPlayerProfileImage(SpriteCallback callback) {
  if (PlayerPreference::loginType() != LoginType::Guest || !callback) return;
  if (guestAvatarIndex < 0) {
    if (_loggedInToCurrentSession) {
      guestAvatarIndex = account::ParseIntOrZero(GetLocalUserAvatarURL());
      if (guestAvatarIndex < 0) return callback(nullptr);
    } else {
      // Kept in the field for the login to find: a newly created account then gets this index
      // uploaded, unless it is -1.
      guestAvatarIndex = PlayerPreference::avatarIndex();
    }
  }
  callback(GuestAvatar(guestAvatarIndex));
}

void PlayFabManager::GetProfileAvatarIndex(const std::string& playfabID,
                                           const std::string& avatarUrl,
                                           std::function<void(std::optional<int>)> callback) {
  // A picture at a web address is the social network's, which this game does not fetch.
  if (ExtensionUtils::IsValidURL(avatarUrl) || !callback) return;
  int index = account::ParseIntOrZero(avatarUrl);
  // Text "3" answers 3 at once; "-1" goes on to the lookup.
  if (index >= 0) return callback(index);
  GetPlayerAccountInfo(playfabID, [callback](bool ok, platform::AccountInfo info) {
    if (!ok) return callback(std::nullopt);
    int stored = account::ParseIntOrZero(info.avatarUrl);
    if (stored >= 0) callback(stored);
  });
}

void PlayFabManager::GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                                     SpriteCallback callback) {
  if (!callback) return;
  GetProfileAvatarIndex(playfabID, avatarUrl, [this, callback](std::optional<int> index) {
    callback(index ? GuestAvatar(*index) : nullptr);
  });
}
