#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "server/store/Sql.h"
#include "server/store/Store.h"

namespace server::store {

// One coin change as a caller asked for it.
struct CurrencyChange {
  std::string playerId;
  std::string code;
  std::int64_t delta = 0;
  std::int64_t maxBalance = 0;
  std::string requestKey;  // empty: not idempotent
  std::int64_t now = 0;
};

// The guarded update of one account: it changes the row only while the result stays in
// range, so the check and the write are one atomic step on both databases. Parameters:
// player, code, delta, ceiling; it returns the new balance, or no row when held back.
inline constexpr const char* kGuardedCurrencyUpdate =
    "UPDATE currency SET balance = balance + $3 WHERE player_id = $1 AND code = $2 "
    "AND balance + $3 >= 0 AND balance + $3 <= $4 RETURNING balance";

// The guarded update and its request key's record as one statement, so that a keyed change
// costs one round trip. Parameters: the update's, then the key and the time. No row when the
// guard held the change back (the key stays free); a unique violation when the key was taken
// before, which undoes the update with its transaction.
inline const std::string kKeyedCurrencyUpdate =
    std::string("WITH upd AS (") + kGuardedCurrencyUpdate +
    ") INSERT INTO currency_requests (player_id, request_key, balance, applied, created_at) "
    "SELECT $1, $5::text, balance, $3, $6::bigint FROM upd RETURNING balance";

// What became of one change of a batch: its result, or the error it met.
struct CurrencyOutcome {
  CurrencyResult result;
  std::exception_ptr error;
};

// The change alone, in its own transaction when it carries a request key.
// On PostgreSQL it locks the account's row before it claims the key, in the order the keyed
// statement takes them, so that the two never wait for each other.
CurrencyResult ChangeOne(SqlConnection& c, const CurrencyChange& change);

// The guarded update of one account, making its row on the first change.
CurrencyResult ApplyOne(SqlConnection& c, const CurrencyChange& change);

}  // namespace server::store
