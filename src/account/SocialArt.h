#pragma once

#include <string>

#include "platform/gfx/Sprite.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

// What the friends, leaderboard and achievement rows draw.
namespace account {

// The skin's guest avatar `index`; a negative index gets one at random (any but the last), one
// past the end of the list wraps around. Null without a skin.
const platform::Sprite* GuestAvatarPicture(int index);

// The glyph an achievement's icon name stands for.
std::string AchievementGlyph(const std::string& icon);

// A round picture of `diameter` at `at`, on a ring; returns the image that shows it.
platform::Image* RoundPicture(platform::RectTransform* parent, float diameter, platform::Vector2 at,
                              platform::Color ring);

}  // namespace account
