#pragma once

#include "platform/ui/RectTransform.h"

// The intro scene as it stands until the menu is built: the game's name on a felt table with a
// fan of the four card colours.
void BuildTitleCard(platform::RectTransform& canvas);
