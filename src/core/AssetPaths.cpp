#include "core/AssetPaths.h"

#include <cstdlib>

#ifndef VELMORA_DEFAULT_ASSETS_DIR
#define VELMORA_DEFAULT_ASSETS_DIR "assets"
#endif

std::string AssetsFolder() {
  const char* dir = std::getenv("VELMORA_ASSETS_DIR");
  if (dir && *dir) return dir;
  return VELMORA_DEFAULT_ASSETS_DIR;
}

std::string AssetPath(const std::string& relative) {
  return AssetsFolder() + "/" + relative;
}
