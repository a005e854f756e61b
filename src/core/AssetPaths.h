#pragma once

#include <string>

// Where the data files of the program live (platform::AssetFolder: $VELMORA_ASSETS_DIR, the
// installed copy, or the source tree's assets folder).
std::string AssetsFolder();
std::string AssetPath(const std::string& relative);
