// A picture of the real game scene in mid-hand, headless on the virtual clock: seat 0 draws and
// discards by pointer, the other seats are computer players, and the frame is written at the
// first turn of seat 0, after its draw, where at least LAID seats have laid down their phase.
// Usage: velmora-table-pictures --seats S --seed K --laid N --size WxH --screenshot PATH
#include <iostream>
#include <string>
#include <string_view>

#include "PlayTable.h"
#include "common/Arguments.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace {

using namespace Velmora;

struct Options {
  int seats = 4;
  std::uint64_t seed = 1;
  int laid = 2;
  int width = 1280;
  int height = 720;
  std::string path;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i], value = argv[i + 1];
    bool ok = true;
    if (arg == "--seats") {
      ok = tools::ParseNumberIn(value, 2, 4, o.seats);
    } else if (arg == "--seed") {
      const auto seed = tools::ParseNumber<std::uint64_t>(value);
      ok = seed.has_value();
      o.seed = seed.value_or(0);
    } else if (arg == "--laid") {
      ok = tools::ParseNumberIn(value, 0, o.seats, o.laid);
    } else if (arg == "--size") {
      ok = tools::ParseSize(value, o.width, o.height);
    } else if (arg == "--screenshot") {
      o.path = value;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return argc % 2 == 1 && !o.path.empty();
}

int LaidDown(const VelmoraGame& match) {
  int laid = 0;
  for (const auto& p : match.players()) laid += p && p->didCompleteCurPhase() ? 1 : 0;
  return laid;
}

// Seat 0 has drawn and may still play: the moment the picture is taken.
bool Ready(play::PlayTable& table, int laid) {
  const Player* local = table.local();
  const VelmoraGame* match = table.match();
  return local && match && local->isMyTurn() && local->didTakeCardInMyTurn() &&
         !local->didDropCardOnDiscardPileInMyTurn() && LaidDown(*match) >= laid;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << "usage: velmora-table-pictures --seats S --seed K --laid N --size WxH "
                 "--screenshot PATH\n";
    return 2;
  }
  play::PlayTable table(o.seed, o.width, o.height);
  table.Open(o.seats);
  // An hour of play on the virtual clock is more than any hand takes.
  constexpr int kFrames = 30 * 3600;
  constexpr int kStepEvery = 10;
  constexpr int kSettleFrames = 30;
  for (int frame = 0; frame < kFrames; ++frame) {
    table.Frame();
    if (frame % kStepEvery != 0) continue;
    if (Ready(table, o.laid)) {
      table.Frames(kSettleFrames);
      if (!table.SavePng(o.path)) {
        std::cerr << "velmora-table-pictures: can't write " << o.path << "\n";
        return 1;
      }
      return 0;
    }
    table.StepDrawAndDiscard();
  }
  std::cerr << "velmora-table-pictures: no turn of seat 0 with " << o.laid << " seats laid down\n";
  return 1;
}
