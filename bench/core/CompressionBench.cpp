// Zip and Unzip of the payload a room sends most: the JSON text of a dealt four-seat match.
#include <benchmark/benchmark.h>

#include "HeadlessMatch.h"
#include "core/Compression.h"
#include "core/JSONHelper.h"

namespace {

// Plays the match on the first call only and keeps the text for the whole process, so the
// benchmarks here all work on the same bytes and the returned reference stays valid.
const std::string& DealtMatchJson() {
  static const std::string json = [] {
    Velmora::Testing::HeadlessMatch match(4, 7);
    match.Start();
    match.RunFor(0.5);
    return JSONHelper::SerializeJSON(match.game());
  }();
  return json;
}

// Reports the text's size at each stage: plain JSON, wrapped as an object, and zipped. It zips
// once more itself, so call it after the timed loop.
void Sizes(benchmark::State& state) {
  const std::string& json = DealtMatchJson();
  state.counters["json_bytes"] = static_cast<double>(json.size());
  state.counters["nrbf_bytes"] = static_cast<double>(Compression::GetObjectSize(json));
  state.counters["zipped_bytes"] = static_cast<double>(Compression::Zip(json).size());
}

void BM_ZipMatch(benchmark::State& state) {
  const std::string& json = DealtMatchJson();
  for (auto _ : state) benchmark::DoNotOptimize(Compression::Zip(json));
  // Throughput counts the JSON bytes, not the zipped ones, in all three benchmarks, so their rates
  // can be compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  Sizes(state);
}
BENCHMARK(BM_ZipMatch);

void BM_UnzipMatch(benchmark::State& state) {
  const std::string& json = DealtMatchJson();
  // Zipped once outside the loop, which leaves only the unzipping in the measured time.
  const Compression::Bytes zipped = Compression::Zip(json);
  for (auto _ : state) benchmark::DoNotOptimize(Compression::Unzip<std::string>(zipped));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  Sizes(state);
}
BENCHMARK(BM_UnzipMatch);

// What one whole-match event costs its sender and one receiver together.
void BM_ZipThenUnzipMatch(benchmark::State& state) {
  const std::string& json = DealtMatchJson();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Compression::Unzip<std::string>(Compression::Zip(json)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  Sizes(state);
}
BENCHMARK(BM_ZipThenUnzipMatch);

}  // namespace
