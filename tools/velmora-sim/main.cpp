// velmora-sim: plays seeded offline matches between computer seats on the virtual clock and
// reports how they went, for balancing and for checking the engine at scale.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MatchRunner.h"
#include "Summary.h"
#include "common/Arguments.h"

namespace {

struct Options {
  int matches = 1;
  int seats = 4;
  std::uint64_t seed = 1;
  std::vector<sim::Policy> policies;
  bool json = false;
};

constexpr const char* kUsage =
    "usage: velmora-sim --matches N --seats S --seed K [--policy P1,P2,...] [--json]\n"
    "  N matches of S seats (2 to 4), match i seeded with K+i; one policy per seat, ai or random\n"
    "  (all ai by default); --json prints the summary as one JSON object.\n";

// Reads "ai,random" as "ai", cuts three characters off the front and then takes the rest, as no
// comma is left. An empty entry, such as the one after a trailing comma, matches no policy and
// refuses the whole list.
std::optional<std::vector<sim::Policy>> ParsePolicies(std::string_view list) {
  std::vector<sim::Policy> out;
  while (true) {
    std::size_t comma = list.find(',');
    auto policy = sim::ParsePolicy(list.substr(0, comma));
    if (!policy) return std::nullopt;
    out.push_back(*policy);
    if (comma == std::string_view::npos) return out;
    list.remove_prefix(comma + 1);
  }
}

// Returns an error text, empty when the options are sound.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--json") {
      o.json = true;
      continue;
    }
    // Every option but --json takes a value. This test comes before the name is looked at, so an
    // unknown option in last place is reported as missing its value.
    if (i + 1 >= argc) return "missing value after " + std::string(arg);
    std::string_view value = argv[++i];
    // There are three outcomes: no result means the option is not one of the shared ones, an empty
    // text means it was taken, and any other text is the error to show.
    if (auto error = tools::ParseMatchOption(arg, value, o)) {
      if (!error->empty()) return *error;
    } else if (arg == "--policy") {
      auto list = ParsePolicies(value);
      if (!list) return "--policy takes ai or random for each seat, separated by commas";
      o.policies = *list;
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  // Waits until all arguments are read, because --seats may come after --policy.
  if (o.policies.empty()) o.policies.assign(static_cast<std::size_t>(o.seats), sim::Policy::Ai);
  // Referee looks a policy up by seat id, so the counts have to agree: three seats with
  // "ai,random" are refused.
  if (static_cast<int>(o.policies.size()) != o.seats) {
    return "--policy names " + std::to_string(o.policies.size()) + " seats, --seats " +
           std::to_string(o.seats);
  }
  return {};
}

}  // namespace

// Exits with 2 for bad options, 1 when a match broke a rule and 0 otherwise, so a script can tell
// them apart.
int main(int argc, char** argv) {
  Options options;
  if (std::string error = Parse(argc, argv, options); !error.empty()) {
    std::cerr << "velmora-sim: " << error << "\n" << kUsage;
    return 2;
  }
  // The progress line rewrites itself with a carriage return, which makes sense only on a
  // terminal. It goes to stderr, leaving stdout to the summary alone.
  const bool progress = isatty(fileno(stderr)) != 0;
  sim::Summary summary;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < options.matches; ++i) {
    // Seed 5 with three matches plays seeds 5, 6 and 7. Violations name their seed, so a single
    // match can be repeated with --matches 1 and that seed, given the same seats and policies.
    sim::MatchSetup setup{options.seats, options.seed + static_cast<std::uint64_t>(i),
                          options.policies};
    summary.Add(sim::PlayMatch(setup), options.policies);
    if (progress && (i + 1 == options.matches || (i + 1) % 10 == 0)) {
      std::fprintf(stderr, "\rplayed %d of %d matches, %zu violations", i + 1, options.matches,
                   summary.violations.size());
    }
  }
  // Has to be set before the summary is rendered, as the rate is worked out from it.
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (progress) std::fputc('\n', stderr);

  std::cout << (options.json ? summary.ToJson() + "\n" : summary.ToText());
  return summary.violations.empty() ? 0 : 1;
}
