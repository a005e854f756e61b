/*
 * Picks the database from the address prefix, opens its pool and wraps it in a SqlStore; pgSchema
 * and pgConnections count only for PostgreSQL.
 */
#include "server/store/PostgresStore.h"
#include "server/store/SqlStore.h"
#include "server/store/SqliteStore.h"

namespace server::store {
namespace {
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}
}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& address, const std::string& pgSchema,
                                 int pgConnections) {
  if (StartsWith(address, "sqlite:")) {
    std::string path = address.substr(7);
    if (path.empty()) throw StoreError("store: sqlite needs a path (sqlite:PATH)");
    return MakeSqlStore(OpenSqlitePool(path));
  }
  PostgresOptions options;
  options.schema = pgSchema;
  options.connections = pgConnections;
  if (StartsWith(address, "postgres:") && !StartsWith(address, "postgres://")) {
    options.conninfo = address.substr(9);
  } else if (StartsWith(address, "postgresql://") || StartsWith(address, "postgres://")) {
    options.conninfo = address;
  } else {
    throw StoreError("store: expected sqlite:PATH, postgres:CONNINFO or a postgresql:// URI");
  }
  return MakeSqlStore(OpenPostgresPool(options));
}

}  // namespace server::store
