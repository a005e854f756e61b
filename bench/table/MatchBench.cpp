// One whole 4-seat offline match in the real game scene, seat 0 played by pointer through the
// driver of velmora-play, on the virtual clock: the deal, every hand with its phase panel, the
// game-over standings and the rematch countdown up to the next deal.
#include <benchmark/benchmark.h>

#include "PlayRun.h"

namespace {

void BM_WholeMatchByPointer(benchmark::State& state) {
  Velmora::play::RunOptions options;
  options.seats = 4;
  options.seed = 1;
  Velmora::play::RunSummary last;
  for (auto _ : state) last = Velmora::play::PlayMatches(options);
  state.counters["completed"] = last.completed;
  state.counters["turns"] = last.turnStarts;
  state.counters["drags"] = last.drags;
  state.counters["playSeconds"] = last.seconds;
  state.counters["refused"] = static_cast<double>(last.refusedDrops.size());
  state.counters["violations"] = static_cast<double>(last.violations.size());
}
BENCHMARK(BM_WholeMatchByPointer)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
