#pragma once

#include <memory>
#include <string>

#include "server/store/Sql.h"

namespace server::store {

struct PostgresOptions {
  std::string conninfo;  // libpq keyword/value string or postgresql:// URI
  std::string schema;    // optional: created when missing and put first on the search path
  int connections = 8;
};

// A fixed pool of libpq connections, opened up front. A connection that breaks is reset on
// its next use.
std::unique_ptr<SqlPool> OpenPostgresPool(const PostgresOptions& options);

}  // namespace server::store
