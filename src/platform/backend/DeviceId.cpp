#include "platform/backend/DeviceId.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"
#include "platform/SecureRandom.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace platform {
namespace {

bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Writes the file with owner-only permissions from the start: a temporary file made 0600,
// flushed and renamed over the old one.
bool WritePrivate(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string DeviceId(const std::string& folder) {
  std::string dir = folder.empty() ? storage::DataFolder() : folder;
  std::string path = dir + "/device-id";
  std::string text;
  if (storage::ReadFile(path, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsDeviceId(text)) {
      // A copy that others can read is tightened rather than replaced: the account hangs on it.
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);
      return text;
    }
    Log::Warning("device id: the stored id is damaged; a new one is made");
  }
  std::string id = SecureRandomHex(32);
  ::mkdir(dir.c_str(), 0700);
  if (!WritePrivate(path, id + "\n")) {
    Log::Error(std::string("device id: cannot write ") + path + ": " + std::strerror(errno));
    return "";
  }
  return id;
}

}  // namespace platform
