/*
 * Renames an unreadable file out of the way and logs the outcome; failure is reported only in the
 * log.
 */
#include "platform/storage/KeptAside.h"

#include <chrono>
#include <cstdio>

#include "platform/Log.h"

namespace platform::storage {

void KeepAside(const std::string& path, const std::string& reason) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  // Seconds since the epoch keep the name unique over time: "a.store" at 1700000000 becomes
  // "a.store.corrupt-1700000000".
  std::string aside = path + ".corrupt-" + std::to_string(stamp);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    Log::Error(path + " is unreadable (" + reason + "); kept as " + aside);
  } else {
    Log::Error(path + " is unreadable (" + reason + ") and cannot be moved aside");
  }
}

}  // namespace platform::storage
