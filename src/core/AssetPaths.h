#pragma once

#include <string>

// Where the data files of the build live: $VELMORA_ASSETS_DIR when set, otherwise the assets
// folder of the source tree the program was built from.
std::string AssetsFolder();
std::string AssetPath(const std::string& relative);
