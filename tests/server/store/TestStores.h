#pragma once

// The stores every server test runs on: SQLite always, PostgreSQL from VELMORA_TEST_PG
// (scripts/services/postgres.sh starts one). In CI a missing PostgreSQL fails the run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "server/store/Store.h"

namespace server::testing {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// Opens a fresh, empty store of one kind and removes it afterwards.
class TestStore {
 public:
  explicit TestStore(StoreKind kind) : _kind(kind) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::string unique = std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                         std::to_string(rd() % 100000);
    if (kind == StoreKind::Sqlite) {
      _path = std::filesystem::temp_directory_path() / ("velmora_store_" + unique + ".db");
      store = store::OpenStore("sqlite:" + _path.string());
      return;
    }
    const char* pg = std::getenv("VELMORA_TEST_PG");
    if (!pg || !*pg) return;
    _conninfo = pg;
    _schema = "t_" + unique;
    store = store::OpenStore("postgres:" + _conninfo, _schema);
  }
  ~TestStore() {
    store.reset();
    if (!_path.empty()) {
      std::error_code ec;
      for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(_path.string() + suffix, ec);
    }
    if (!_schema.empty()) {
      try {
        auto pool = store::OpenPostgresPool({_conninfo, "", 1});
        pool->Acquire()->Script("DROP SCHEMA IF EXISTS " + _schema + " CASCADE");
      } catch (...) {
      }
    }
  }
  // False when PostgreSQL is not configured; the caller skips or fails (in CI).
  bool Available() const { return store != nullptr; }
  std::string Address() const {
    return _kind == StoreKind::Sqlite ? "sqlite:" + _path.string() : "postgres:" + _conninfo;
  }
  const std::string& Schema() const { return _schema; }
  // A second way into the same database, for tests that work below the Store.
  std::unique_ptr<store::SqlPool> OpenPool() const {
    if (_kind == StoreKind::Sqlite) return store::OpenSqlitePool(_path.string());
    return store::OpenPostgresPool({_conninfo, _schema, 2});
  }

  std::unique_ptr<store::Store> store;

 private:
  StoreKind _kind;
  std::filesystem::path _path;
  std::string _conninfo;
  std::string _schema;
};

// Call at the start of a test with a TestStore: skips locally, fails in CI.
#define VELMORA_REQUIRE_STORE(ts)                                                            \
  do {                                                                                       \
    if (!(ts).Available()) {                                                                 \
      if (std::getenv("CI")) FAIL() << "VELMORA_TEST_PG is not set: PostgreSQL not started"; \
      GTEST_SKIP() << "VELMORA_TEST_PG not set (source scripts/services/postgres.sh)";       \
    }                                                                                        \
  } while (0)

}  // namespace server::testing
