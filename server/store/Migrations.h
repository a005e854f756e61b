#pragma once

#include "server/store/Sql.h"

namespace server::store {

// Brings the schema to the latest version. Safe when several servers start at once on the
// same PostgreSQL database: the steps run under one advisory lock.
void Migrate(SqlPool& pool);
int LatestSchemaVersion();

}  // namespace server::store
