#pragma once

#include "platform/ui/RectTransform.h"

// The intro scene as it stands until the menu is built: the game's name on a felt table with a
// fan of the four card colours, and a line under it that logs in to the backend (Online build
// with internet) and shows the account's name and coins, or that the server can't be reached.
void BuildTitleCard(platform::RectTransform& canvas);
