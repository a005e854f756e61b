/*
 * Turns logins, sessions, profiles, user data and push ids into SQL with bound parameters. Each
 * store method here leases one connection, which goes back to the pool when the method returns or
 * throws. Login alone groups its statements in a transaction; the others let each statement stand
 * by itself. Times come in from the caller and are not read from the database clock.
 */
#include "server/store/SqlStore.h"

#include "server/store/CurrencyBatcher.h"
#include "server/store/Migrations.h"

namespace server::store {

SqlStore::SqlStore(std::unique_ptr<SqlPool> pool) : _pool(std::move(pool)) {
  // Runs before the batcher exists and before any store call, so later statements find the tables
  // in place. If it throws, no store is made.
  Migrate(*_pool);
  // As many batches at once as there are connections: changes wait to be batched only when
  // every connection is busy, so a quiet server answers each at once.
  if (_pool->Dialect() == SqlDialect::Postgres)
    _batcher = std::make_unique<CurrencyBatcher>(*_pool, _pool->Size());
}

// Defined here, where CurrencyBatcher is a complete type: the header only declares it, and
// unique_ptr can't delete an incomplete type.
SqlStore::~SqlStore() = default;

std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<SqlPool> pool) {
  return std::make_unique<SqlStore>(std::move(pool));
}

std::optional<LoginResult> SqlStore::Login(const std::string& customId, bool create,
                                           const std::string& candidateId, std::int64_t now,
                                           const std::string& ticketHash,
                                           std::int64_t sessionExpires) {
  auto conn = _pool->Acquire();
  return InTransaction(*conn, [&](SqlConnection& c) -> std::optional<LoginResult> {
    std::optional<LoginResult> result;
    // One statement finds the account and stamps the login, so two first logins of one
    // device at once still make one account.
    auto rows =
        c.Query("UPDATE accounts SET last_login = $2 WHERE custom_id = $1 RETURNING player_id",
                {customId, now});
    if (!rows.empty()) {
      result = LoginResult{rows[0].Text(0), false};
    } else if (!create) {
      // An unknown device without create is an answer, not an error: the transaction commits with
      // nothing changed and no session is stored.
      return std::nullopt;
    } else {
      auto inserted = c.Query(
          "INSERT INTO accounts (player_id, custom_id, created_at, last_login) "
          "VALUES ($1, $2, $3, $3) ON CONFLICT (custom_id) DO NOTHING RETURNING player_id",
          {candidateId, customId, now});
      // An empty result means another login inserted the same custom_id after the UPDATE above
      // found none. candidateId is then dropped and the account that won is read back, reported as
      // not new.
      if (!inserted.empty()) {
        c.Query("INSERT INTO currency (player_id, code, balance) VALUES ($1, 'CN', 0)",
                {candidateId});
        result = LoginResult{candidateId, true};
      } else {
        auto found = c.Query("SELECT player_id FROM accounts WHERE custom_id = $1", {customId});
        if (found.empty()) throw StoreError("store: account vanished during login");
        result = LoginResult{found[0].Text(0), false};
      }
    }
    // Shares the transaction with the account, so a failed session insert also undoes a new
    // account. An empty hash skips the session.
    if (!ticketHash.empty()) {
      c.Query("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)",
              {ticketHash, result->playerId, sessionExpires});
    }
    return result;
  });
}

void SqlStore::CreateSession(const std::string& ticketHash, const std::string& playerId,
                             std::int64_t expiresAt) {
  auto conn = _pool->Acquire();
  conn->Query("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)",
              {ticketHash, playerId, expiresAt});
}

// A session ends at the very moment of expires_at: with expires_at 100 and now 100 it is not found
// here, and DeleteExpiredSessions removes it. The two comparisons must stay opposites.
std::optional<Session> SqlStore::FindSession(const std::string& ticketHash, std::int64_t now) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query(
      "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1 AND expires_at > $2",
      {ticketHash, now});
  if (rows.empty()) return std::nullopt;
  return Session{rows[0].Text(0), rows[0].Int(1)};
}

void SqlStore::DeleteExpiredSessions(std::int64_t now) {
  auto conn = _pool->Acquire();
  conn->Query("DELETE FROM sessions WHERE expires_at <= $1", {now});
}

// A key made exactly at before is kept. Once a key is gone, a retry that carries it counts as a
// new change, so before must lie further back than retries may come.
void SqlStore::DeleteRequestKeys(std::int64_t before) {
  auto conn = _pool->Acquire();
  conn->Query("DELETE FROM currency_requests WHERE created_at < $1", {before});
}

namespace {
// Reads by position, so the order must match kProfileColumns; a new column has to be added to
// both.
Profile ProfileFrom(const SqlRow& r) {
  return Profile{r.Text(0), r.Text(1), r.Text(2), r.Int(3), r.Int(4)};
}
const char* kProfileColumns = "player_id, display_name, avatar_url, created_at, last_login";
}  // namespace

std::optional<Profile> SqlStore::GetProfile(const std::string& playerId) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query(
      std::string("SELECT ") + kProfileColumns + " FROM accounts WHERE player_id = $1", {playerId});
  if (rows.empty()) return std::nullopt;
  return ProfileFrom(rows[0]);
}

// Profiles follow the order of playerIds, but unknown ids are left out, so the result can be
// shorter and must not be matched by index. An id given twice comes back twice. The SQL text is
// the same for each id, which lets PostgreSQL prepare it once per connection.
std::vector<Profile> SqlStore::GetProfiles(const std::vector<std::string>& playerIds) {
  std::vector<Profile> out;
  auto conn = _pool->Acquire();
  const std::string sql =
      std::string("SELECT ") + kProfileColumns + " FROM accounts WHERE player_id = $1";
  for (const auto& id : playerIds) {
    auto rows = conn->Query(sql, {id});
    if (!rows.empty()) out.push_back(ProfileFrom(rows[0]));
  }
  return out;
}

// An unknown player matches no row, and the call ends without an error.
void SqlStore::SetDisplayName(const std::string& playerId, const std::string& name) {
  auto conn = _pool->Acquire();
  conn->Query("UPDATE accounts SET display_name = $2 WHERE player_id = $1", {playerId, name});
}

void SqlStore::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  auto conn = _pool->Acquire();
  conn->Query("UPDATE accounts SET avatar_url = $2 WHERE player_id = $1", {playerId, url});
}

void SqlStore::SetUserData(const std::string& playerId, const std::string& key,
                           const std::string& value, bool isPublic, std::int64_t now) {
  auto conn = _pool->Acquire();
  conn->Query(
      "INSERT INTO user_data (player_id, data_key, value, is_public, updated_at) "
      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id, data_key) DO UPDATE SET "
      "value = excluded.value, is_public = excluded.is_public, updated_at = excluded.updated_at",
      {playerId, key, value, std::int64_t{isPublic ? 1 : 0}, now});
}

// $2 switches the filter: with publicOnly false it is 0 and every row passes, with true it is 1
// and only rows with is_public = 1 remain.
UserData SqlStore::GetUserData(const std::string& playerId, bool publicOnly) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query(
      "SELECT data_key, value, is_public, updated_at FROM user_data "
      "WHERE player_id = $1 AND (is_public = 1 OR $2 = 0)",
      {playerId, std::int64_t{publicOnly ? 1 : 0}});
  UserData out;
  for (const auto& r : rows) out[r.Text(0)] = UserDataItem{r.Text(1), r.Int(2) != 0, r.Int(3)};
  return out;
}

std::string SqlStore::PushId(const std::string& playerId, const std::string& candidate) {
  auto conn = _pool->Acquire();
  conn->Query("INSERT INTO push_ids (push_id, player_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
              {candidate, playerId});
  // The table decides, not candidate: a skipped insert is no error, and the id already kept for
  // the player is returned. No row here means the player still has no id, for instance because
  // candidate clashed with another player's, so the call throws.
  auto rows = conn->Query("SELECT push_id FROM push_ids WHERE player_id = $1", {playerId});
  if (rows.empty()) throw StoreError("store: push id not kept");
  return rows[0].Text(0);
}

std::optional<std::string> SqlStore::PushIdOwner(const std::string& pushId) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query("SELECT player_id FROM push_ids WHERE push_id = $1", {pushId});
  if (rows.empty()) return std::nullopt;
  return rows[0].Text(0);
}

}  // namespace server::store
