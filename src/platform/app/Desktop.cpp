/*
 * Holds the desktop services used beside the window itself: a clipboard that can be swapped at run
 * time, and the opening of web pages. OpenURL checks the address first, then hands xdg-open and
 * the address to whatever spawnProgram() holds, by default Spawn, and passes the result back. With
 * the default, success means that the opener was started, not that a page appeared.
 */
#include "platform/app/Desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace platform {

namespace {

ClipboardPort g_defaultClipboard;
ClipboardPort* g_clipboard = &g_defaultClipboard;

// Longer than any store or share address the game opens; a cap keeps odd input out of the log.
constexpr std::size_t kMaxUrlLength = 2048;

// Only text is lowered, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

Result<void> Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return Result<void>::Fail("nothing to start");
  std::vector<char*> args;
  // The pointers borrow from argv's strings, which outlive the spawn call; the list has to end in
  // a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp gives the error number as its result, so rc and not errno goes to strerror.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Result<void>::Fail(rc, argv[0] + ": " + std::strerror(rc));
  // Reaped on the side so that it leaves no zombie; the opener itself returns at once.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return {};
}

}  // namespace

Result<void> ClipboardPort::SetText(const std::string& text) {
  _kept = text;
  return {};
}

std::string ClipboardPort::GetText() const {
  return _kept;
}

ClipboardPort& ClipboardPort::Current() {
  return *g_clipboard;
}

// The port is borrowed: whoever installs one must put null back before destroying it, as Window's
// destructor does.
void ClipboardPort::Install(ClipboardPort* port) {
  g_clipboard = port ? port : &g_defaultClipboard;
}

bool IsWebAddress(std::string_view url) {
  if (url.size() > kMaxUrlLength) return false;
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // A host must follow the scheme.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return false;
  }
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and fall to the first test; where it
    // is unsigned, the second catches them.
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

SpawnProgram& spawnProgram() {
  static SpawnProgram spawn = Spawn;
  return spawn;
}

Result<void> OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("open: not a web address, nothing opened");
    return Result<void>::Fail("not an http or https address");
  }
  auto& spawn = spawnProgram();
  Result<void> started = spawn ? spawn({"xdg-open", url}) : Result<void>::Fail("no opener");
  if (!started) Log::Error("open: " + started.error().message);
  return started;
}

}  // namespace platform
