#pragma once

#include <string>

#include "platform/gfx/Sprite.h"

// The pictures of the guest avatars, by index into the current skin's avatar names. They are
// drawn in code on first use: a round badge per avatar with its own colours.
namespace GuestAvatars {

// Null for an index the skin has no avatar for (or when there is no skin).
const platform::Sprite* Sprite(int index);
int Count();

}  // namespace GuestAvatars
