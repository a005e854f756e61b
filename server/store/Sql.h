#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server::store {

// A failure of the database itself (connection lost, constraint the code did not expect). The
// routes turn it into a 500 reply; it never reaches a player as data.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The link to the database broke during a statement: whether it took effect is unknown.
struct StoreConnectionLost : StoreError {
  using StoreError::StoreError;
};

// Parameters are always bound, never spliced into the text: $1, $2 ... in both dialects.
using SqlParam = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlParams = std::vector<SqlParam>;

struct SqlRow {
  std::vector<std::optional<std::string>> columns;

  bool IsNull(std::size_t i) const { return !columns.at(i).has_value(); }
  const std::string& Text(std::size_t i) const;
  std::int64_t Int(std::size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

enum class SqlDialect { Sqlite, Postgres };

// One statement of a pipeline with its parameters; the text outlives the pipeline.
struct SqlRun {
  const std::string* sql;
  SqlParams params;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs one statement; rows of a SELECT or RETURNING clause come back as text.
  virtual SqlRows Query(const std::string& sql, const SqlParams& params = {}) = 0;
  // Runs the statements in order and in one transaction, waiting for the database once where
  // it can. When one run fails none is kept.
  virtual std::vector<SqlRows> Pipeline(const std::vector<SqlRun>& runs);
  // Several statements without parameters (schema steps).
  virtual void Script(const std::string& sql) = 0;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual SqlDialect Dialect() const = 0;
};

// Hands out connections to one thread at a time; the lease gives it back.
class SqlPool {
 public:
  class Lease {
   public:
    Lease(SqlPool* pool, SqlConnection* conn) : _pool(pool), _conn(conn) {}
    Lease(Lease&& o) noexcept : _pool(o._pool), _conn(o._conn) { o._pool = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (_pool) _pool->Release(_conn);
    }
    SqlConnection& operator*() const { return *_conn; }
    SqlConnection* operator->() const { return _conn; }

   private:
    SqlPool* _pool;
    SqlConnection* _conn;
  };

  virtual ~SqlPool() = default;
  virtual Lease Acquire() = 0;
  virtual SqlDialect Dialect() const = 0;
  // How many connections it holds.
  virtual int Size() const { return 1; }

 protected:
  virtual void Release(SqlConnection* conn) = 0;
};

// Runs fn(conn) inside one transaction: committed when fn returns, rolled back when it throws.
template <class Fn>
auto InTransaction(SqlConnection& conn, Fn&& fn) -> decltype(fn(conn)) {
  conn.Begin();
  try {
    if constexpr (std::is_void_v<decltype(fn(conn))>) {
      fn(conn);
      conn.Commit();
    } else {
      auto result = fn(conn);
      conn.Commit();
      return result;
    }
  } catch (...) {
    try {
      conn.Rollback();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace server::store
