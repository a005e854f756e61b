#include "server/store/CurrencyBatcher.h"
#include "server/store/CurrencyChange.h"
#include "server/store/SqlStore.h"

namespace server::store {

// The account's row is made on its first change; every later change is the one update.
CurrencyResult ApplyOne(SqlConnection& c, const CurrencyChange& change) {
  const auto& [playerId, code, delta, maxBalance, key, now] = change;
  // Named by the change's fields: a lambda may not capture structured bindings everywhere.
  const auto update = [&c, &change] {
    return c.Query(kGuardedCurrencyUpdate,
                   {change.playerId, change.code, change.delta, change.maxBalance});
  };
  auto rows = update();
  if (!rows.empty()) return CurrencyResult{CurrencyStatus::Ok, rows[0].Int(0), delta, false};
  auto found =
      c.Query("SELECT balance FROM currency WHERE player_id = $1 AND code = $2", {playerId, code});
  if (found.empty()) {
    c.Query(
        "INSERT INTO currency (player_id, code, balance) VALUES ($1, $2, 0) "
        "ON CONFLICT DO NOTHING",
        {playerId, code});
    rows = update();
    if (!rows.empty()) return CurrencyResult{CurrencyStatus::Ok, rows[0].Int(0), delta, false};
    found = c.Query("SELECT balance FROM currency WHERE player_id = $1 AND code = $2",
                    {playerId, code});
  }
  std::int64_t balance = found.empty() ? 0 : found[0].Int(0);
  return CurrencyResult{delta < 0 ? CurrencyStatus::Insufficient : CurrencyStatus::TooLarge,
                        balance, 0, false};
}

namespace {

// The answer to a change whose request key was taken before: what that first request did.
CurrencyResult Replayed(SqlConnection& c, const CurrencyChange& change) {
  auto kept = c.Query(
      "SELECT balance, applied FROM currency_requests WHERE player_id = $1 AND request_key = $2",
      {change.playerId, change.requestKey});
  if (kept.empty()) throw StoreError("store: currency request key vanished");
  // Keys kept from before the applied amount was recorded answer with the retry's.
  const std::int64_t applied = kept[0].IsNull(1) ? change.delta : kept[0].Int(1);
  return CurrencyResult{CurrencyStatus::Ok, kept[0].Int(0), applied, true};
}

}  // namespace

CurrencyResult ChangeOne(SqlConnection& c, const CurrencyChange& change) {
  if (change.requestKey.empty()) return ApplyOne(c, change);
  const auto& [playerId, code, delta, maxBalance, requestKey, now] = change;
  c.Begin();
  try {
    if (c.Dialect() == SqlDialect::Postgres) {
      c.Query("SELECT 1 FROM currency WHERE player_id = $1 AND code = $2 FOR UPDATE",
              {playerId, code});
    }
    // The key row is claimed before the update: a concurrent retry with the same key waits on it
    // and then finds it taken. A refused change rolls back, so the key stays free for a later
    // retry.
    auto claimed = c.Query(
        "INSERT INTO currency_requests (player_id, request_key, balance, created_at) "
        "VALUES ($1, $2, 0, $3) ON CONFLICT DO NOTHING RETURNING request_key",
        {playerId, requestKey, now});
    CurrencyResult result;
    if (claimed.empty()) {
      result = Replayed(c, change);
    } else {
      result = ApplyOne(c, change);
      if (result.status != CurrencyStatus::Ok) {
        c.Rollback();
        return result;
      }
      c.Query(
          "UPDATE currency_requests SET balance = $3, applied = $4 "
          "WHERE player_id = $1 AND request_key = $2",
          {playerId, requestKey, result.balance, delta});
    }
    c.Commit();
    return result;
  } catch (...) {
    try {
      c.Rollback();
    } catch (...) {
    }
    throw;
  }
}

CurrencyResult SqlStore::ChangeCurrency(const std::string& playerId, const std::string& code,
                                        std::int64_t delta, std::int64_t maxBalance,
                                        const std::string& requestKey, std::int64_t now) {
  CurrencyChange change{playerId, code, delta, maxBalance, requestKey, now};
  if (_batcher) return _batcher->Change(change);
  auto conn = _pool->Acquire();
  return ChangeOne(*conn, change);
}

std::map<std::string, std::int64_t> SqlStore::Currency(const std::string& playerId) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query("SELECT code, balance FROM currency WHERE player_id = $1", {playerId});
  std::map<std::string, std::int64_t> out;
  for (const auto& r : rows) out[r.Text(0)] = r.Int(1);
  return out;
}

}  // namespace server::store
