/*
 * Serves SQL from one SQLite database through a single shared connection. The pool's mutex hands
 * that connection to one caller at a time; queries run on prepared statements cached by their
 * text, and results come back as text or null columns. For a database file, a second connection on
 * its own thread moves the write-ahead log into the file in the background.
 */
#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace server::store {
namespace {

// NOMUTEX turns off SQLite's own locking of the connection, so it must not be used by two threads
// at once; SqlitePool's mutex ensures that.
class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
      // A failed open can still return a handle that has to be closed. The message belongs to that
      // handle, so it is copied first.
      std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
      sqlite3_close(_db);
      throw StoreError("sqlite: cannot open " + path + ": " + message);
    }
    // Waits up to 5 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(_db, 5000);
    // Commits don't wait for the disk in WAL mode; the checkpoints that do run on their own
    // thread (below), the large auto-checkpoint is only a backstop.
    Script(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
        "PRAGMA wal_autocheckpoint=20000;");
  }
  ~SqliteConnection() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
    sqlite3_close(_db);
  }

  SqlRows Query(const std::string& sql, const SqlParams& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    Bind(stmt, params);
    SqlRows rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Copied before the reset, since later SQLite calls may replace the message. The reset
        // makes the cached statement usable again for the next caller.
        std::string message = sqlite3_errmsg(_db);
        sqlite3_reset(stmt);
        throw StoreError("sqlite: " + message);
      }
      SqlRow row;
      int n = sqlite3_column_count(stmt);
      row.columns.reserve(n);
      for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
          row.columns.emplace_back();
        } else {
          // sqlite3_column_text converts numbers to text, so the byte count is asked for after it
          // and matches the converted form. Using that count also keeps text with embedded zero
          // bytes whole.
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          row.columns.emplace_back(std::string(text, sqlite3_column_bytes(stmt, i)));
        }
      }
      rows.push_back(std::move(row));
    }
    // An unreset statement could hold its read lock and block checkpoints; clearing the bindings
    // frees the copied parameter values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
  }

  void Script(const std::string& sql) override {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("sqlite: " + message);
    }
  }
  // IMMEDIATE takes the write lock up front, so a read-then-write transaction never has to
  // be retried when another process writes the same file.
  void Begin() override { Script("BEGIN IMMEDIATE"); }
  void Commit() override { Script("COMMIT"); }
  void Rollback() override { Script("ROLLBACK"); }
  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

 private:
  // Compiles each distinct text once and keeps it until the connection closes. Values belong in
  // parameters, not in the text, or the cache would grow with every new value.
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = _statements.find(sql);
    if (it != _statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(_db) + " in: " + sql);
    }
    _statements.emplace(sql, stmt);
    return stmt;
  }

  // Placeholders are written $1, $2 ... as for PostgreSQL; SQLite sees them as named
  // parameters, so each is looked up by name rather than by position.
  void Bind(sqlite3_stmt* stmt, const SqlParams& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      int index = sqlite3_bind_parameter_index(stmt, name.c_str());
      // Index 0 means the text does not use this placeholder; the parameter is skipped without an
      // error.
      if (index == 0) continue;
      int rc = std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              return sqlite3_bind_null(stmt, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              return sqlite3_bind_int64(stmt, index, v);
            } else {
              // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string need not
              // outlive the call.
              return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()),
                                       SQLITE_TRANSIENT);
            }
          },
          params[i]);
      if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: bind: ") + sqlite3_errmsg(_db));
    }
  }

  sqlite3* _db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

// Copies the write-ahead log into the database file every second from a connection of its
// own, so that requests never wait for those disk writes. A passive checkpoint does not
// block the writer.
class Checkpointer {
 public:
  explicit Checkpointer(const std::string& path) {
    // An in-memory database is private to its connection, so a second one would see only an empty
    // database. Here and after a failed open no thread starts, and _db stays null.
    if (path == ":memory:" ||
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(_db);
      _db = nullptr;
      return;
    }
    sqlite3_busy_timeout(_db, 1000);
    _thread = std::thread([this] { Run(); });
  }
  ~Checkpointer() {
    {
      // Setting the flag under the mutex keeps Run from missing it between its check and its wait.
      // The join comes before the close because the thread uses _db.
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    sqlite3_close(_db);
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    // wait_for returns false after a second without a stop, which runs a checkpoint, and true once
    // _stop is set, which ends the loop.
    while (!_wake.wait_for(lock, std::chrono::seconds(1), [&] { return _stop; })) {
      sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
  }
  sqlite3* _db = nullptr;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stop = false;
  std::thread _thread;
};

class SqlitePool final : public SqlPool {
 public:
  // The order of the members matters: _conn creates the file and switches it to WAL before the
  // checkpointer opens it without the create flag. Destruction runs in reverse, stopping the
  // thread before the main connection closes.
  explicit SqlitePool(const std::string& path) : _conn(path), _checkpointer(path) {}
  Lease Acquire() override {
    // Held until Release, so other callers wait for the whole lease. A thread must not acquire
    // again while it holds one, and must give it back itself, as std::mutex requires.
    _mutex.lock();
    return Lease(this, &_conn);
  }
  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

 protected:
  void Release(SqlConnection*) override { _mutex.unlock(); }

 private:
  std::mutex _mutex;
  SqliteConnection _conn;
  Checkpointer _checkpointer;
};

}  // namespace

std::unique_ptr<SqlPool> OpenSqlitePool(const std::string& path) {
  return std::make_unique<SqlitePool>(path);
}

}  // namespace server::store
