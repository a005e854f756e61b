#pragma once

#include <string>
#include <string_view>

namespace platform::storage {

// Replaces the file at path with content so that a crash leaves either the old or the new file,
// never a torn one: a temporary file beside it is written, flushed to disk and renamed over it.
// Returns false (and logs) when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// Reads a whole file; false when it is absent or unreadable.
bool ReadFile(const std::string& path, std::string& content);

bool FileExists(const std::string& path);
// Removes the file; true when it is gone afterwards.
bool DeleteFile(const std::string& path);

}  // namespace platform::storage
