#include "platform/AssetFolder.h"

#include <sys/auxv.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The program's own file, links resolved, so a link in ~/bin still finds its prefix. Without
// /proc (a bare chroot) the name it was started by serves.
fs::path ProgramFile() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return program;
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (!started || !*started) return {};
  program = fs::canonical(started, ec);
  return ec ? fs::path() : program;
}

std::string FindFolder() {
  const fs::path program = ProgramFile();
  if (!program.empty()) {
    const fs::path installed = (program.parent_path() / VELMORA_ASSETS_FROM_BIN).lexically_normal();
    std::error_code ec;
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return VELMORA_SOURCE_ASSETS_DIR;
}

}  // namespace

std::string AssetFolder() {
  if (const char* dir = std::getenv("VELMORA_ASSETS_DIR"); dir && *dir) return dir;
  static const std::string folder = FindFolder();
  return folder;
}

}  // namespace platform
