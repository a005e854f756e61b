#pragma once

#include <memory>
#include <string>

#include "server/store/Sql.h"

namespace server::store {

// One SQLite database file (or ":memory:") behind a single connection. SQLite writes one
// transaction at a time anyway; one connection under a lock keeps that simple and fast in WAL
// mode.
std::unique_ptr<SqlPool> OpenSqlitePool(const std::string& path);

}  // namespace server::store
