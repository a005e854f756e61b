// velmora-play: plays whole offline matches in the real game scene, headless on the virtual
// clock, with seat 0 played only by pointer events and the others by the computer player; checks
// the match at every turn start and that the table took every move the pointer made.
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "PlayRun.h"
#include "common/Arguments.h"

namespace {

using Velmora::play::RunOptions;
using Velmora::play::RunSummary;

// Parse returns its own error text first and main prints this after it, both on the error stream.
// The limits quoted here are checked elsewhere, such as 1 to 10 for the start phase in Parse, so a
// changed limit has to be changed in both places.
constexpr const char* kUsage =
    "usage: velmora-play --seats S --seed K --matches N [--json] [--pictures DIR] [--size WxH]\n"
    "                    [--start-phase P]\n"
    "  N matches of S seats (2 to 4) from seed K, through the phase panels, the game-over\n"
    "  screens and the rematch countdowns; --pictures writes a PNG at each kind of moment,\n"
    "  --size sets the screen (1280x720 by default), --start-phase starts every seat in phase P\n"
    "  (10: the first phase laid down ends the match), --json ends with one JSON object.\n";

// Caps only the detail lists of the JSON object. With 25 violations the count says 25 and the list
// holds the first 20, while the text report still prints all 25.
constexpr std::size_t kDetailsShown = 20;

// Returns an error text, empty when the options are sound.
std::string Parse(int argc, char** argv, RunOptions& o, bool& json) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
      continue;
    }
    // Every option but --json takes a value, and this is checked before the name is, so an unknown
    // option in last place is reported as missing its value.
    if (i + 1 >= argc) return "missing value after " + std::string(arg);
    const std::string_view value = argv[++i];
    // The result has three meanings: no value means the option is not one of the shared match
    // options and the branches below try it, an empty text means it was taken, and any other text
    // is the error to report.
    if (auto error = tools::ParseMatchOption(arg, value, o)) {
      if (!error->empty()) return *error;
    } else if (arg == "--start-phase") {
      if (!tools::ParseNumberIn(value, 1, 10, o.startPhase)) return "--start-phase needs 1 to 10";
    } else if (arg == "--pictures") {
      o.pictures = std::string(value);
    } else if (arg == "--size") {
      if (!tools::ParseSize(value, o.width, o.height))
        return "--size needs WIDTHxHEIGHT, for example 1280x720";
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  return {};
}

// Growth as a fraction of the reading at match 2: from 200 MiB to 210 MiB gives 0.05, which the
// text report shows as 5 and the JSON as 0.05. If either reading is 0 the result is 0, which also
// keeps the division defined.
double Growth(const RunSummary& s) {
  if (s.residentAtMatchTwo == 0 || s.residentAtEnd == 0) return 0;
  return static_cast<double>(s.residentAtEnd) / static_cast<double>(s.residentAtMatchTwo) - 1;
}

nlohmann::json Details(const std::vector<std::string>& lines) {
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < lines.size() && i < kDetailsShown; ++i) out.push_back(lines[i]);
  return out;
}

void PrintText(const RunOptions& o, const RunSummary& s) {
  std::cout << s.completed << " of " << s.matches << " matches of " << o.seats
            << " seats completed from seed " << o.seed << ", " << s.turnStarts << " turns, "
            << s.seconds << " s of play in " << s.wallSeconds << " s\n"
            << "seat 0 by pointer: " << s.drags << " drags, " << s.taps << " taps, " << s.presses
            << " presses; " << s.refusedDrops.size() << " refused\n"
            << "card objects at the first deal " << s.cardObjectsFirstDeal
            << ", at the deal after the last match " << s.cardObjectsLastDeal
            << "; resident memory " << s.residentAtMatchTwo / 1024 << " KiB at match 2, "
            << s.residentAtEnd / 1024 << " KiB after the last (" << Growth(s) * 100
            << " %), heap in use " << s.heapAtMatchTwo / 1024 << " KiB and " << s.heapAtEnd / 1024
            << " KiB\n";
  for (const std::string& v : s.violations) std::cout << "violation: " << v << "\n";
  for (const std::string& r : s.refusedDrops) std::cout << "refused: " << r << "\n";
  for (const std::string& p : s.picturesWritten) std::cout << "wrote " << p << "\n";
}

// Dumped without indentation, so the object is a single line, and main prints it after the text
// report. A script can therefore take the last line of standard output.
void PrintJson(const RunSummary& s) {
  nlohmann::json out = {
      {"matches", s.matches},
      {"completed", s.completed},
      {"violations", s.violations.size()},
      {"refused_drops", s.refusedDrops.size()},
      {"drags", s.drags},
      {"taps", s.taps},
      {"presses", s.presses},
      {"turn_starts", s.turnStarts},
      {"seconds", s.seconds},
      {"wall_seconds", s.wallSeconds},
      {"card_objects_first_deal", s.cardObjectsFirstDeal},
      {"card_objects_last_deal", s.cardObjectsLastDeal},
      {"resident_bytes_match_two", s.residentAtMatchTwo},
      {"resident_bytes_end", s.residentAtEnd},
      {"resident_growth", Growth(s)},
      {"heap_bytes_match_two", s.heapAtMatchTwo},
      {"heap_bytes_end", s.heapAtEnd},
      {"violation_details", Details(s.violations)},
      {"refused_details", Details(s.refusedDrops)},
  };
  std::cout << out.dump() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  bool json = false;
  if (std::string error = Parse(argc, argv, options, json); !error.empty()) {
    std::cerr << error << "\n" << kUsage;
    return 2;
  }
  // Progress goes to the error stream, which keeps standard output for the report and the JSON
  // line. It has to be set before PlayMatches gets the options.
  options.progress = [](const std::string& line) { std::cerr << line << "\n"; };
  const RunSummary summary = Velmora::play::PlayMatches(options);
  PrintText(options, summary);
  if (json) PrintJson(summary);
  // A run that ends early fails even with nothing else to report: 9 completed of 10 gives exit
  // code 1. Code 2 is kept for bad arguments.
  const bool sound = summary.completed == options.matches && summary.violations.empty() &&
                     summary.refusedDrops.empty();
  return sound ? 0 : 1;
}
