#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferencesStore.h"

namespace tools {

// A data folder and preferences of this run alone, under the temporary folder, so a picture
// never depends on what an earlier run left; all gone at the end.
class ScratchData {
 public:
  explicit ScratchData(const std::string& program)
      : _path(std::filesystem::temp_directory_path() /
              (program + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(_path);
    platform::storage::SetDataFolder(_path.string());
    platform::storage::PreferencesStore::ResetShared((_path / "preferences.json").string());
  }
  ~ScratchData() {
    platform::storage::PreferencesStore::ResetShared("");
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace tools
