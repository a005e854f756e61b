// Frames of a 4-seat hand under way: the computer seats draw, lay down, hit and discard with
// their flights and flips, while seat 0 draws from the deck and discards by pointer. The frames
// of the phase panel are left out (the dealt-table benchmark has them).
#include <benchmark/benchmark.h>

#include "PlayTable.h"
#include "table/TableManager.h"
#include "table/UIPhaseCompleteTable.h"

using namespace Velmora;
using play::PlayTable;

namespace {

// Steps on to the next frame that belongs to a hand under way.
void StepToHandFrame(PlayTable& table) {
  for (int i = 0; i < 2000; ++i) {
    if (table.match() && !UIPhaseCompleteTable::showingPanel) return;
    table.Frame();
  }
}

void BM_HandFrame(benchmark::State& state) {
  PlayTable table(1, 1280, 720);
  table.Open(4);
  double tweens = 0, objects = 0, pointerMoves = 0;
  int turnCheck = 0;
  for (auto _ : state) {
    if (!table.match() || UIPhaseCompleteTable::showingPanel) {
      state.PauseTiming();
      StepToHandFrame(table);
      state.ResumeTiming();
    }
    // The pointer is given a move every few frames, as a person's taps and drags come.
    if (++turnCheck % 10 == 0 && table.StepDrawAndDiscard()) ++pointerMoves;
    table.Frame();
    tweens += static_cast<double>(table.tweens.activeCount());
    if (TableManager* manager = table.manager())
      objects += static_cast<double>(manager->liveCardObjects());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["tweens"] = tweens / frames;
  state.counters["cardObjects"] = objects / frames;
  state.counters["pointerMoves"] = pointerMoves;
}
BENCHMARK(BM_HandFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
