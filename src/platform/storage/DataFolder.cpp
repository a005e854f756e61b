/*
 * Picks the data folder and creates it on request. A path given to SetDataFolder wins and is used
 * as it stands; otherwise the environment decides.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace platform::storage {

namespace {
std::string& Override() {
  static std::string path;
  return path;
}

std::string DefaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute value counts: "/d" gives "/d/velmora", while "d" falls through to HOME.
  if (xdg && *xdg == '/') return std::string(xdg) + "/velmora";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/velmora";
  return std::filesystem::temp_directory_path().string() + "/velmora";
}
}  // namespace

std::string DataFolder() {
  std::string folder = Override().empty() ? DefaultFolder() : Override();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The path is returned even so, and callers meet the failure when they write.
  if (ec) Log::Warning("data folder " + folder + " cannot be created: " + ec.message());
  return folder;
}

void SetDataFolder(std::string path) {
  Override() = std::move(path);
}

}  // namespace platform::storage
