#include "server/store/Migrations.h"

#include <string>
#include <vector>

namespace server::store {
namespace {

// Each step is applied once, in order, in the same transaction as its version bump. Steps are
// written in the SQL both databases share, with a part for PostgreSQL alone where they differ;
// never edit a step that has shipped, add one.
struct Step {
  std::string sql;
  std::string postgresOnly;
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {R"SQL(
CREATE TABLE accounts (
  player_id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  last_login BIGINT NOT NULL
);
CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE user_data (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL,
  version BIGINT NOT NULL,
  value BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, name, version)
);
CREATE INDEX statistics_rank ON statistics(name, version, value DESC, updated_at, player_id);
CREATE TABLE friends (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  friend_id TEXT NOT NULL REFERENCES accounts(player_id),
  added_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, friend_id)
);
CREATE TABLE currency (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  code TEXT NOT NULL,
  balance BIGINT NOT NULL CHECK (balance >= 0),
  PRIMARY KEY (player_id, code)
);
CREATE TABLE currency_requests (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  request_key TEXT NOT NULL,
  balance BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, request_key)
);
CREATE TABLE push_ids (
  push_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL UNIQUE REFERENCES accounts(player_id)
);
)SQL",
       ""},
      // What a keyed currency request applied, for its replays. User data values are kept as
      // the bytes written: PostgreSQL's text can't hold a NUL (SQLite's can).
      {"ALTER TABLE currency_requests ADD COLUMN applied BIGINT;",
       "ALTER TABLE user_data ALTER COLUMN value TYPE BYTEA USING convert_to(value, 'UTF8');"},
      // The room nodes of a deployment and the rooms each holds (server/rooms/SqlDirectory).
      // Times in milliseconds; lobby is a JSON object of the lobby-listed values.
      {R"SQL(
CREATE TABLE room_nodes (
  node_id TEXT PRIMARY KEY,
  url TEXT NOT NULL,
  seen_at BIGINT NOT NULL
);
CREATE TABLE room_directory (
  version TEXT NOT NULL,
  name TEXT NOT NULL,
  node_id TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  max_players BIGINT NOT NULL,
  seats BIGINT NOT NULL,
  is_open BIGINT NOT NULL,
  is_visible BIGINT NOT NULL,
  lobby TEXT NOT NULL,
  PRIMARY KEY (version, name)
);
CREATE INDEX room_directory_age ON room_directory (version, created_at);
CREATE INDEX room_directory_node ON room_directory (node_id);
)SQL",
       ""},
  };
  return steps;
}

}  // namespace

int LatestSchemaVersion() {
  return static_cast<int>(Steps().size());
}

void Migrate(SqlPool& pool) {
  auto conn = pool.Acquire();
  InTransaction(*conn, [&](SqlConnection& c) {
    if (c.Dialect() == SqlDialect::Postgres) c.Query("SELECT pg_advisory_xact_lock(735001)");
    c.Script("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    auto rows = c.Query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    std::int64_t current = rows.at(0).Int(0);
    if (current > LatestSchemaVersion()) {
      throw StoreError("store: schema version " + std::to_string(current) +
                       " is newer than this server knows");
    }
    for (auto v = current; v < LatestSchemaVersion(); ++v) {
      const Step& step = Steps()[v];
      c.Script(step.sql);
      if (c.Dialect() == SqlDialect::Postgres && !step.postgresOnly.empty())
        c.Script(step.postgresOnly);
      c.Query("INSERT INTO schema_version (version) VALUES ($1)", {v + 1});
    }
  });
}

}  // namespace server::store
