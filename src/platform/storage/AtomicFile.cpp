/*
 * Reads, replaces and removes whole files for the stores. A replacement goes through a temporary
 * file in the order write, flush, close, rename, flush folder, so the target name never points at
 * half-written content.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace platform::storage {

namespace {
bool Fail(const std::string& what, const std::string& path) {
  Log::Error(what + " " + path + ": " + std::strerror(errno));
  return false;
}

// write() may accept fewer bytes than asked: if 4 of 10 are taken, the next round sends the
// remaining 6. A signal interruption is retried.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is only durable once the folder itself is flushed.
void SyncFolder(const std::string& path) {
  // A bare file name has an empty parent path, which stands for the current folder.
  std::string folder = std::filesystem::path(path).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  // Kept beside the target because rename cannot cross file systems; mkstemp replaces the X's with
  // a unique suffix.
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail("cannot create a temporary file for", path);
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  // close() comes first in the condition so the descriptor is released even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    Fail("cannot write", path);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

bool ReadFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  content = std::move(buffer).str();
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool DeleteFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !FileExists(path);
}

}  // namespace platform::storage
