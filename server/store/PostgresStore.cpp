/*
 * Runs SQL on PostgreSQL through libpq, behind a pool that opens its connections in its
 * constructor and lends each to one holder at a time. A statement first passes EnsureOpen, which
 * revives a dead link, then Prepare, which reuses or makes a server-side statement, and its answer
 * is checked before rows are built. The cache of prepared names belongs to one database session,
 * so it is emptied whenever the link is renewed. Callers tell a lost link from a refused statement
 * by the exception type.
 */
#include "server/store/PostgresStore.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace server::store {
namespace {

// Frees a result on every way out, also when Check or RowsOf throws.
struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

constexpr Oid kByteaOid = 17;

// A bytea column arrives in its text form (hex); it is handed on as the bytes it holds.
std::string ColumnValue(PGresult* r, int row, int column) {
  const char* text = PQgetvalue(r, row, column);
  if (PQftype(r, column) != kByteaOid) return std::string(text, PQgetlength(r, row, column));
  std::size_t n = 0;
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
  if (!bytes) throw StoreError("postgres: unreadable bytea value");
  std::string out(reinterpret_cast<const char*>(bytes), n);
  PQfreemem(bytes);
  return out;
}

// PQgetvalue gives an empty string for NULL too, so PQgetisnull is asked first: NULL becomes an
// empty optional, an empty text stays a value.
SqlRows RowsOf(PGresult* r) {
  SqlRows rows(PQntuples(r));
  const int ncols = PQnfields(r);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    rows[i].columns.reserve(ncols);
    for (int j = 0; j < ncols; ++j) {
      if (PQgetisnull(r, i, j)) {
        rows[i].columns.emplace_back();
      } else {
        rows[i].columns.emplace_back(ColumnValue(r, i, j));
      }
    }
  }
  return rows;
}

// The schema name is spliced into SQL unquoted, as a name can't be bound as a parameter.
// PostgreSQL folds unquoted names to lower case, so capitals are refused; 60 characters stay
// within its 63-byte limit on names.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || s.size() > 60) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Parameters as libpq takes them. Texts go in binary form with their lengths: a NUL inside
// one is then refused by the server (or kept, for bytea) instead of ending the text early.
struct Bound {
  // The pointers in values lead into numbers and into the caller's params, so params must outlive
  // this object and a copy would still point at the original. numbers has its full size from the
  // start and so never moves its strings. A null parameter keeps its null pointer, which libpq
  // sends as SQL NULL.
  explicit Bound(const SqlParams& params)
      : numbers(params.size()),
        values(params.size(), nullptr),
        lengths(params.size(), 0),
        formats(params.size(), 0) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        // Integers go as decimal text in format 0, where libpq ignores the length: 42 is sent as
        // "42" and the server converts it.
        numbers[i] = std::to_string(*n);
        values[i] = numbers[i].c_str();
      } else if (auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->data();
        lengths[i] = static_cast<int>(s->size());
        formats[i] = 1;
      }
    }
  }
  int Count() const { return static_cast<int>(values.size()); }

  std::vector<std::string> numbers;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
};

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const PostgresOptions& options) : _options(options) { Connect(); }
  ~PostgresConnection() override { PQfinish(_conn); }

  SqlRows Query(const std::string& sql, const SqlParams& params) override {
    EnsureOpen();
    const std::string& name = Prepare(sql, static_cast<int>(params.size()));
    Bound b(params);
    Result r(PQexecPrepared(_conn, name.c_str(), b.Count(), b.values.data(), b.lengths.data(),
                            b.formats.data(), 0));
    Check(r.get(), sql);
    return RowsOf(r.get());
  }

  // All runs go out before the first answer is read, and one sync ends them: the database
  // runs them as one implicit transaction and answers them together. Statements are prepared
  // before, as preparing waits for its answer.
  std::vector<SqlRows> Pipeline(const std::vector<SqlRun>& runs) override {
    if (runs.empty()) return {};
    EnsureOpen();
    // Pointers into _prepared stay good while later Prepare calls add entries, since an
    // unordered_map doesn't move its elements when it grows. Only EnsureOpen clears the map, and
    // it has already run.
    std::vector<const std::string*> names;
    names.reserve(runs.size());
    for (const auto& run : runs)
      names.push_back(&Prepare(*run.sql, static_cast<int>(run.params.size())));
    const std::string& first = *runs[0].sql;
    if (PQenterPipelineMode(_conn) != 1) Broken(first);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // May end with each turn of the loop: libpq copies the parameters into its own buffer when
      // sending.
      Bound b(runs[i].params);
      if (PQsendQueryPrepared(_conn, names[i]->c_str(), b.Count(), b.values.data(),
                              b.lengths.data(), b.formats.data(), 0) != 1) {
        Broken(*runs[i].sql);
      }
    }
    if (PQpipelineSync(_conn) != 1) Broken(first);
    std::vector<SqlRows> out;
    std::string failure;
    for (const auto& run : runs) {
      Result r(PQgetResult(_conn));
      if (!r) Broken(*run.sql);
      const auto status = PQresultStatus(r.get());
      if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        out.push_back(RowsOf(r.get()));
      } else if (failure.empty()) {
        // Only the first failure is kept, as the runs after it merely report an abort. With three
        // runs and the second failing, its message is saved, the third comes back aborted, and all
        // answers are still read so that the connection can leave pipeline mode.
        failure = status == PGRES_PIPELINE_ABORTED
                      ? "pipeline aborted"
                      : PQresultErrorMessage(r.get()) + (" in: " + run.sql->substr(0, 120));
      }
      // Each run's answers, aborted ones too, end with a null result.
      while (Result more{PQgetResult(_conn)}) {
      }
    }
    // The sync has a result of its own after the last run's null, and pipeline mode can't be left
    // until it is read.
    Result sync(PQgetResult(_conn));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC ||
        PQexitPipelineMode(_conn) != 1) {
      Broken(first);
    }
    // Thrown only after pipeline mode has ended, so the connection can serve the next caller. The
    // rows gathered in out are dropped, as the transaction was not kept.
    if (!failure.empty()) throw StoreError("postgres: " + failure);
    return out;
  }

  void Script(const std::string& sql) override {
    EnsureOpen();
    Result r(PQexec(_conn, sql.c_str()));
    Check(r.get(), sql);
  }
  void Begin() override { Script("BEGIN"); }
  void Commit() override { Script("COMMIT"); }
  void Rollback() override { Script("ROLLBACK"); }
  SqlDialect Dialect() const override { return SqlDialect::Postgres; }

 private:
  void Connect() {
    _conn = PQconnectdb(_options.conninfo.c_str());
    if (PQstatus(_conn) != CONNECTION_OK) {
      // The message may repeat the connection string's host but never its password.
      std::string message = PQerrorMessage(_conn);
      PQfinish(_conn);
      _conn = nullptr;
      throw StoreError("postgres: cannot connect: " + message);
    }
    // Script calls EnsureOpen, which finds the link open and returns at once, so this doesn't run
    // Connect again.
    Script("SET client_min_messages = warning");
    if (!_options.schema.empty()) {
      Script("CREATE SCHEMA IF NOT EXISTS " + _options.schema);
      Script("SET search_path TO " + _options.schema);
    }
  }

  void EnsureOpen() {
    if (_conn && PQstatus(_conn) == CONNECTION_OK) return;
    // Prepared statements end with their session; a name kept past it would refer to nothing on
    // the new one.
    _prepared.clear();
    if (_conn) {
      PQreset(_conn);
      if (PQstatus(_conn) == CONNECTION_OK) {
        // A reset starts a new session with the default search path, so table names would
        // otherwise resolve outside the chosen schema.
        if (!_options.schema.empty()) Script("SET search_path TO " + _options.schema);
        return;
      }
      PQfinish(_conn);
      _conn = nullptr;
    }
    Connect();
  }

  // Names run s1, s2 and so on; they don't repeat within a session because entries are only ever
  // cleared all together. The null type list lets the server infer parameter types. A statement is
  // cached after Check, so a failed prepare is tried again next time.
  const std::string& Prepare(const std::string& sql, int nparams) {
    auto it = _prepared.find(sql);
    if (it != _prepared.end()) return it->second;
    std::string name = "s" + std::to_string(_prepared.size() + 1);
    Result r(PQprepare(_conn, name.c_str(), sql.c_str(), nparams, nullptr));
    Check(r.get(), sql);
    return _prepared.emplace(sql, std::move(name)).first->second;
  }

  // A pipeline that lost its way can't be resumed: the link is dropped and made anew on the
  // next statement.
  [[noreturn]] void Broken(const std::string& sql) {
    // Copied before PQfinish, which frees the connection and its message. The null _conn then
    // sends the next EnsureOpen to Connect.
    std::string message = PQerrorMessage(_conn);
    PQfinish(_conn);
    _conn = nullptr;
    throw StoreConnectionLost("postgres: pipeline failed: " + message +
                              " in: " + sql.substr(0, 120));
  }

  // r may be null when libpq could not get an answer at all; its status then reads as a fatal
  // error and the message comes from the connection. The link's state decides between
  // StoreConnectionLost and a plain StoreError.
  void Check(PGresult* r, const std::string& sql) {
    auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(_conn);
    message = "postgres: " + message + " in: " + sql.substr(0, 120);
    if (PQstatus(_conn) != CONNECTION_OK) throw StoreConnectionLost(message);
    throw StoreError(message);
  }

  PostgresOptions _options;
  PGconn* _conn = nullptr;
  std::unordered_map<std::string, std::string> _prepared;
};

class PostgresPool final : public SqlPool {
 public:
  explicit PostgresPool(const PostgresOptions& options) {
    if (!options.schema.empty() && !IsIdentifier(options.schema)) {
      throw StoreError("postgres: schema must be lower-case letters, digits and _");
    }
    // Zero or a negative count still gives one connection, as Acquire on an empty pool would wait
    // forever.
    int n = options.connections > 0 ? options.connections : 1;
    for (int i = 0; i < n; ++i) {
      _all.push_back(std::make_unique<PostgresConnection>(options));
      _free.push_back(_all.back().get());
    }
  }
  Lease Acquire() override {
    std::unique_lock lock(_mutex);
    // Waits without a time limit. With one connection, a thread that asks for a second lease while
    // holding the first waits on itself.
    _available.wait(lock, [&] { return !_free.empty(); });
    SqlConnection* c = _free.back();
    _free.pop_back();
    return Lease(this, c);
  }
  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  int Size() const override { return static_cast<int>(_all.size()); }

 protected:
  void Release(SqlConnection* conn) override {
    {
      std::lock_guard lock(_mutex);
      _free.push_back(conn);
    }
    _available.notify_one();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _available;
  // Owns the connections; _free only points at the idle ones. Leases must end before the pool
  // does, since they return their connection to it.
  std::vector<std::unique_ptr<PostgresConnection>> _all;
  std::vector<SqlConnection*> _free;
};

}  // namespace

std::unique_ptr<SqlPool> OpenPostgresPool(const PostgresOptions& options) {
  return std::make_unique<PostgresPool>(options);
}

}  // namespace server::store
