#pragma once

#include <string>

namespace platform::storage {

// The program's folder for data that outlives a run: $XDG_DATA_HOME/velmora, or
// ~/.local/share/velmora. Created on first use. Tests point it elsewhere with SetDataFolder.
std::string DataFolder();
// An empty path restores the default.
void SetDataFolder(std::string path);

}  // namespace platform::storage
