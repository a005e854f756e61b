#pragma once

#include "platform/ui/RectTransform.h"

namespace Velmora {

// The game's name on a fan of the four card colours, centred in `parent` at `scale`.
platform::RectTransform* BuildTitleArt(platform::RectTransform* parent, platform::Vector2 at,
                                       float scale);

// The felt of the table, behind every screen of the menu.
void BuildFelt(platform::RectTransform* parent);

}  // namespace Velmora
