#pragma once

#include <string>

#include "platform/gfx/Sprite.h"

// The pictures of the guest avatars, by index into the current skin's avatar names, drawn on
// first use (GuestAvatarArt: the same pictures as on the table's seats).
namespace GuestAvatars {

// Null for an index the skin has no avatar for (or when there is no skin).
const platform::Sprite* Sprite(int index);
int Count();

}  // namespace GuestAvatars
