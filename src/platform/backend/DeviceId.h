#pragma once

#include <string>

namespace platform {

// The identity of this installation: 32 random hex characters made on first use and kept in
// <folder>/device-id, readable by its user only. It logs in the guest account, so it is never
// written to the log. An empty folder means the data folder. Returns "" (and logs why) only
// when the folder cannot be written.
std::string DeviceId(const std::string& folder = "");

}  // namespace platform
