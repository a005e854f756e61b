#pragma once

#include <string>

namespace platform {

// Where the program's data files live: $VELMORA_ASSETS_DIR when set; else the installed copy
// beside the program (<prefix>/share/velmora for <prefix>/bin/velmora), so an installed game
// runs from any directory and any prefix; else the assets folder of the source tree it was
// built from.
std::string AssetFolder();

}  // namespace platform
