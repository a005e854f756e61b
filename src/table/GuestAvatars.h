#pragma once

#include <string>

#include "platform/gfx/Sprite.h"

namespace Velmora {

// The skin's guest avatar shown for an avatar id: a negative id, or one past the skin's list,
// shows the first avatar.
int GuestAvatarIndex(int avatarID);
// The picture of that avatar; null when the build has no picture of that name.
const platform::Sprite* GuestAvatarSprite(int avatarID);

}  // namespace Velmora
