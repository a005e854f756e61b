// velmora-online-sim: simulated players meet in rooms of a velmora-server and play whole
// matches, each with its own login, room client and copy of the match; every device's record is
// compared with the master's at the start of every turn.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "OnlineSim.h"
#include "core/Game.h"
#include "platform/Log.h"

namespace {

void Usage(const char* program) {
  std::cerr << "usage: " << program
            << " --server http://HOST:PORT [--clients N] [--matches N] [--seed K]\n"
               "       [--mode random|private] [--faults none|drop|kill|background] [--json]\n";
}

}  // namespace

int main(int argc, char** argv) {
  onlinesim::SimOptions options;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null on the last argument. An option that needs a value then fails, either in its own
    // condition or in number().
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Reads the value into out and steps past it. It returns false for a missing value, for zero
    // or less and for trailing text such as "4x".
    auto number = [&](auto& out) {
      if (!value) return false;
      char* end = nullptr;
      const long long v = std::strtoll(value, &end, 10);
      if (*end || v < 1) return false;
      out = static_cast<std::remove_reference_t<decltype(out)>>(v);
      ++i;
      return true;
    };
    bool ok = true;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--server" && value) {
      options.server = value;
      ++i;
    } else if (arg == "--clients") {
      // The number is stored before its range is checked; that does no harm, as a failed check
      // ends the program.
      ok = number(options.clients) && options.clients >= 2 && options.clients <= 4;
    } else if (arg == "--matches") {
      ok = number(options.matches);
    } else if (arg == "--seed") {
      ok = number(options.seed);
    } else if (arg == "--mode" && value) {
      auto mode = onlinesim::ParseMode(value);
      ok = mode.has_value();
      if (mode) options.mode = *mode;
      ++i;
    } else if (arg == "--faults" && value) {
      auto fault = onlinesim::ParseFault(value);
      ok = fault.has_value();
      if (fault) options.fault = *fault;
      ++i;
    } else {
      ok = false;
    }
    if (!ok) {
      Usage(argv[0]);
      return 2;
    }
  }
  if (options.server.empty()) {
    Usage(argv[0]);
    return 2;
  }
  // Set before the run, so that game code asking for the network is told it is reachable.
  Game::networkReachability = [] { return true; };
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  auto summary = onlinesim::RunOnlineSim(options);
  if (!summary) {
    std::cerr << "velmora-online-sim: " << summary.error().message << "\n";
    return 1;
  }
  std::cout << summary->Text();
  // Follows the text on the same stream, so a reader of the JSON has to skip the text first.
  if (json) std::cout << summary->Json() << "\n";
  // Exit codes: 0 when every match was completed, 1 when one was not or the run itself failed, 2
  // for bad arguments. Divergences are not looked at here.
  return summary->completed == summary->matches ? 0 : 1;
}
