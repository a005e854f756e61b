// Frames of the real game scene with its HUD, on the virtual clock: update, tweens, layout and
// the draw list, as the window's frame loop runs them (the rasterising is the GPU's, or the
// headless renderer's for pictures, and is not part of it).
#include <benchmark/benchmark.h>

#include "PlayTable.h"
#include "match/VelmoraGame.h"
#include "table/TableManager.h"
#include "table/UIPlayer.h"

using namespace Velmora;
using play::PlayTable;

namespace {

// Frames measured after each deal: the cards' flights, flips and the hand's layout run in them.
constexpr int kFramesAfterDeal = 45;

// Opens a new 4-seat match and steps until the local hand holds its ten card objects.
void Deal(PlayTable& table) {
  table.Open(4);
  for (int i = 0; i < 300; ++i) {
    table.Frame();
    UIPlayer* hand = table.seat(0);
    if (table.match() && hand && hand->handCards.size() == VelmoraGame::HANDCARDSSIZE) return;
  }
}

void BM_DealtTableFrame(benchmark::State& state) {
  PlayTable table(1, 1280, 720);
  int frame = kFramesAfterDeal;
  double tweens = 0, objects = 0;
  for (auto _ : state) {
    if (frame == kFramesAfterDeal) {
      state.PauseTiming();
      Deal(table);
      frame = 0;
      state.ResumeTiming();
    }
    table.Frame();
    ++frame;
    tweens += static_cast<double>(table.tweens.activeCount());
    objects += static_cast<double>(table.manager()->liveCardObjects());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["tweens"] = tweens / frames;
  state.counters["cardObjects"] = objects / frames;
}
BENCHMARK(BM_DealtTableFrame)->Unit(benchmark::kMillisecond);

}  // namespace
