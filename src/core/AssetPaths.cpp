/*
 * Builds data file paths by joining a relative path to the asset folder with a slash.
 */
#include "core/AssetPaths.h"

#include "platform/AssetFolder.h"

std::string AssetsFolder() {
  return platform::AssetFolder();
}

std::string AssetPath(const std::string& relative) {
  return AssetsFolder() + "/" + relative;
}
