// Store operations the hot routes make, on SQLite (a file in the temp folder) and, when
// VELMORA_TEST_PG is set, on PostgreSQL.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/store/PostgresStore.h"
#include "server/store/SqlStore.h"
#include "server/store/SqliteStore.h"

namespace {

using server::store::Store;

// Opens a fresh store for one benchmark run: SQLite for kind 0, PostgreSQL for any other kind,
// null when that one has no VELMORA_TEST_PG. `cleanup` tells ~Fixture what to remove: the database
// path for SQLite, an empty string for PostgreSQL.
std::unique_ptr<Store> Open(int kind, std::string& cleanup) {
  if (kind == 0) {
    auto path = std::filesystem::temp_directory_path() /
                ("velmora_bench_" + std::to_string(getpid()) + ".db");
    // Files left behind by an earlier process with the same pid would bring old rows into the run.
    // The "" entry is the database itself, the others are SQLite's side files; removing a missing
    // file is no error.
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + s);
    cleanup = path.string();
    return server::store::OpenStore("sqlite:" + path.string());
  }
  const char* pg = std::getenv("VELMORA_TEST_PG");
  if (!pg) return nullptr;
  cleanup.clear();
  // The "bench_<pid>" name must stay the same as in the DROP SCHEMA of ~Fixture, or the schema
  // outlives the run.
  return server::store::MakeSqlStore(
      server::store::OpenPostgresPool({pg, "bench_" + std::to_string(getpid()), 8}));
}

void Fill(Store& s, int players) {
  for (int i = 0; i < players; ++i) {
    std::string id = "p" + std::to_string(i);
    s.Login("device-" + std::to_string(i), true, id, 1);
    // 7919 shares no factor with 1000, so a thousand players get each score from 0 to 999 once, in
    // scattered order: p1 has 919, p2 has 838.
    s.UpdateStatistic(id, "Wins", 0, (i * 7919) % 1000, server::store::Aggregation::Last, 1);
  }
}

struct Fixture {
  explicit Fixture(int kind) : store(Open(kind, path)) {
    if (store) Fill(*store, 1000);
  }
  ~Fixture() {
    // The store goes first, so that it no longer uses the files or the schema removed below.
    store.reset();
    if (const char* pg = std::getenv("VELMORA_TEST_PG"); pg && path.empty()) {
      server::store::OpenPostgresPool({pg, "", 1})
          ->Acquire()
          ->Script("DROP SCHEMA IF EXISTS bench_" + std::to_string(getpid()) + " CASCADE");
    }
    if (!path.empty()) {
      for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
    }
  }
  // Declared before `store` on purpose: members are initialised in this order, and Open writes to
  // `path` while `store` is being initialised.
  std::string path;
  std::unique_ptr<Store> store;
};

void BM_LoginExisting(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  if (!f.store) return state.SkipWithError("VELMORA_TEST_PG not set");
  int i = 0;
  for (auto _ : state) {
    // Cycles through the thousand devices Fill registered, so the login finds an account and need
    // not create one.
    benchmark::DoNotOptimize(f.store->Login("device-" + std::to_string(i++ % 1000), false, "", 2));
  }
}

void BM_CurrencyChange(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  if (!f.store) return state.SkipWithError("VELMORA_TEST_PG not set");
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        f.store->ChangeCurrency("p" + std::to_string(i++ % 1000), "CN", 5, 1'000'000'000, "", 2));
  }
}

// Many players changing their own coins at once on PostgreSQL, through a pool of the
// server's size: the changes that meet are written together.
void BM_CurrencyChangeConcurrent(benchmark::State& state) {
  // Static, so that all the benchmark's threads see the one fixture thread 0 makes.
  static std::unique_ptr<Fixture> shared;
  if (state.thread_index() == 0) shared = std::make_unique<Fixture>(1);
  // Every thread waits here until the fixture is made (the benchmark's own barrier).
  for (auto _ : state) {
    // Tested inside the loop because before it the other threads can't count on the fixture being
    // there.
    if (!shared->store) {
      state.SkipWithError("VELMORA_TEST_PG not set");
      break;
    }
    benchmark::DoNotOptimize(shared->store->ChangeCurrency(
        "p" + std::to_string(state.thread_index()), "CN", 5, 1'000'000'000, "", 2));
  }
  state.SetItemsProcessed(state.iterations());
  // Drops the schema before the next thread count starts. Left to the assignment above, the old
  // fixture would be destroyed after the new one was filled, and would drop the schema of the same
  // name under it.
  if (state.thread_index() == 0) shared.reset();
}

void BM_LeaderboardTop100(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  if (!f.store) return state.SkipWithError("VELMORA_TEST_PG not set");
  for (auto _ : state) benchmark::DoNotOptimize(f.store->Leaderboard("Wins", 0, 0, 100));
}

void BM_Position(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  if (!f.store) return state.SkipWithError("VELMORA_TEST_PG not set");
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.store->Position("p" + std::to_string(i++ % 1000), "Wins", 0));
}

// Argument 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_LoginExisting)->Arg(0)->Arg(1);
BENCHMARK(BM_CurrencyChange)->Arg(0)->Arg(1);
// Real time, because the threads spend much of a change waiting for the database, which CPU time
// would leave out.
BENCHMARK(BM_CurrencyChangeConcurrent)->Threads(8)->Threads(32)->UseRealTime();
BENCHMARK(BM_LeaderboardTop100)->Arg(0)->Arg(1);
BENCHMARK(BM_Position)->Arg(0)->Arg(1);

}  // namespace
