#pragma once

#include <string>

namespace platform::storage {

// Moves a file that cannot be read aside (path + ".corrupt-<time>") so it is kept for a look
// and a fresh one can take its place. Logs what happened.
void KeepAside(const std::string& path, const std::string& reason);

}  // namespace platform::storage
