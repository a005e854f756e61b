// Plays one seeded match headless on the virtual clock, every seat scripted, and prints where
// it ended. Usage: velmora-headless [--seats N] [--seed K] [--seconds S]
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "HeadlessMatch.h"
#include "ScriptedPlay.h"

namespace {

struct Options {
  int seats = 4;
  std::uint64_t seed = 1;
  // Ten hours on the virtual clock.
  double seconds = 36000;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Each option takes a value, so a name in last place is refused, known or not.
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const char* value = argv[++i];
    if (arg == "--seats") {
      o.seats = static_cast<int>(std::strtol(value, &end, 10));
    } else if (arg == "--seed") {
      o.seed = std::strtoull(value, &end, 10);
    } else if (arg == "--seconds") {
      o.seconds = std::strtod(value, &end);
    } else {
      return false;
    }
    // Text left over after the number refuses the value: "4x" stops at the x.
    if (!end || *end != '\0') return false;
  }
  // Checked once after the loop, so only the final values count when an option is repeated.
  return o.seats >= 2 && o.seats <= 4 && o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << "usage: velmora-headless [--seats 2-4] [--seed K] [--seconds S]\n";
    return 2;
  }
  Velmora::Testing::HeadlessMatch match(options.seats, options.seed,
                                        Velmora::Testing::PlayWholeTurn);
  match.Start();
  match.RunFor(options.seconds);
  std::cout << "headless match, seed " << options.seed << ", "
            << match.runtime().clock.unscaledTime() << " s of play, " << match.handsEnded
            << " hands, " << (match.game().isGameOver() ? "over" : "not over") << "\n"
            << Velmora::Testing::Summary(match.game(), match.turnStarts);
  for (const auto& v : match.violations) std::cout << "violation: " << v << "\n";
  // The result hangs on the recorded violations alone: a match that is not over when its seconds
  // run out still exits with 0, while bad options exit with 2.
  return match.violations.empty() ? 0 : 1;
}
