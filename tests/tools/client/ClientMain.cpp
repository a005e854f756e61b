// A game client of the two-player test: the whole game headless, a returning guest of the
// given name on this installation, driven by the test through standard input. Usage:
//   two_players_client --name NAME --device ID
// The server comes from VELMORA_SERVER and the installation's files from XDG_DATA_HOME, as for
// the game. Replies go to standard output, one JSON line per command; logs go to stderr.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "ClientDriver.h"
#include "account/PlayFabManager.h"
#include "app/GameAudio.h"
#include "app/ProgramScenes.h"
#include "core/PlayerPreference.h"
#include "platform/app/App.h"

namespace {

struct Options {
  std::string name;
  std::string device;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--name") == 0) {
      o.name = argv[i + 1];
    } else if (std::strcmp(argv[i], "--device") == 0) {
      o.device = argv[i + 1];
    } else {
      return false;
    }
  }
  return !o.name.empty() && !o.device.empty() && argc % 2 == 1;
}

// A player who has been here before: language chosen, tutorial seen, a guest named `name`.
// Kept when the installation holds a profile already (a restart).
void HoldReturningGuest(const std::string& name) {
  if (PlayerPreference::isLoggedIn()) return;
  PlayerPreference::isLoggedIn(true);
  PlayerPreference::loginType(LoginType::Guest);
  PlayerPreference::defaultLangSelected(true);
  PlayerPreference::didShowTutorial(true);
  PlayerPreference::playerName(name);
  PlayerPreference::Save();
}

// Complete lines from standard input, without waiting.
class Lines {
 public:
  bool Next(std::string& line) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (!_eof && poll(&p, 1, 0) > 0) {
      char buffer[4096];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        _eof = true;
        break;
      }
      _pending.append(buffer, static_cast<std::size_t>(n));
    }
    const auto end = _pending.find('\n');
    if (end == std::string::npos) return false;
    line = _pending.substr(0, end);
    _pending.erase(0, end + 1);
    return true;
  }
  bool eof() const { return _eof && _pending.find('\n') == std::string::npos; }

 private:
  std::string _pending;
  bool _eof = false;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: two_players_client --name NAME --device ID\n";
    return 2;
  }
  // Replies own standard output; anything else printed there goes to the log instead.
  FILE* replies = fdopen(dup(STDOUT_FILENO), "w");
  dup2(STDERR_FILENO, STDOUT_FILENO);

  platform::AppOptions appOptions;
  appOptions.headless = true;
  platform::App app(appOptions);
  app.loop.drawing = false;  // nobody looks; a screenshot builds its picture itself
  InstallGameAudio();
  program::RegisterProgramScenes(*app.scenes, 2);
  app.scenes->LoadScene(program::kBootScene);
  HoldReturningGuest(options.name);
  if (PlayFabManager* account = PlayFabManager::instance.get()) {
    const std::string device = options.device;
    account->deviceIdentity = [device] { return device; };
  }

  twoplayers::ClientDriver driver(app);
  Lines lines;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  constexpr double kMaxStep = 0.1;
  while (!app.scenes->application().quitRequested && !lines.eof()) {
    std::string line;
    while (lines.Next(line)) {
      std::fprintf(replies, "%s\n", driver.Handle(line).dump().c_str());
      std::fflush(replies);
    }
    const auto now = Clock::now();
    double due = std::chrono::duration<double>(now - last).count() * driver.speed();
    last = now;
    // Virtual time keeps up with the wanted speed in steps a frame may take.
    for (int i = 0; due > 1e-4 && i < 16; ++i, due -= kMaxStep) {
      app.Frame(std::min(due, kMaxStep));
      driver.Tick();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  std::fclose(replies);
  return 0;
}
