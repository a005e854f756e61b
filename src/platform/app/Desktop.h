#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace platform {

// The desktop's clipboard, where a shared text goes for the player to paste. The window installs
// the system's; without one (headless runs, tests) the last text is kept in memory.
struct ClipboardPort {
  virtual ~ClipboardPort() = default;
  virtual Result<void> SetText(const std::string& text);
  virtual std::string GetText() const;
  static ClipboardPort& Current();
  static void Install(ClipboardPort* port);  // null restores the default

 private:
  std::string _kept;
};

// An http or https address with a host, and nothing that is not printable ASCII.
bool IsWebAddress(std::string_view url);

// Starts a program with its arguments, not through a shell, and does not wait for it. Tests
// replace it; the default spawns the program found on PATH.
using SpawnProgram = std::function<Result<void>(const std::vector<std::string>& argv)>;
SpawnProgram& spawnProgram();

// Opens a web address in the desktop's browser (xdg-open). Anything other than a web address is
// refused without starting anything.
Result<void> OpenURL(const std::string& url);

}  // namespace platform
