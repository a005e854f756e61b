#include "server/store/SqlStore.h"

namespace server::store {
namespace {

// The guarded update: it changes the row only while the result stays in range, so the check
// and the write are one atomic step on both databases.
// The account's row is made on its first change; every later change is the one update.
CurrencyResult Apply(SqlConnection& c, const std::string& playerId, const std::string& code,
                     std::int64_t delta, std::int64_t maxBalance) {
  const auto update = [&] {
    return c.Query(
        "UPDATE currency SET balance = balance + $3 WHERE player_id = $1 AND code = $2 "
        "AND balance + $3 >= 0 AND balance + $3 <= $4 RETURNING balance",
        {playerId, code, delta, maxBalance});
  };
  auto rows = update();
  if (!rows.empty()) return CurrencyResult{CurrencyStatus::Ok, rows[0].Int(0), delta, false};
  auto now =
      c.Query("SELECT balance FROM currency WHERE player_id = $1 AND code = $2", {playerId, code});
  if (now.empty()) {
    c.Query(
        "INSERT INTO currency (player_id, code, balance) VALUES ($1, $2, 0) "
        "ON CONFLICT DO NOTHING",
        {playerId, code});
    rows = update();
    if (!rows.empty()) return CurrencyResult{CurrencyStatus::Ok, rows[0].Int(0), delta, false};
    now = c.Query("SELECT balance FROM currency WHERE player_id = $1 AND code = $2",
                  {playerId, code});
  }
  std::int64_t balance = now.empty() ? 0 : now[0].Int(0);
  return CurrencyResult{delta < 0 ? CurrencyStatus::Insufficient : CurrencyStatus::TooLarge,
                        balance, 0, false};
}

}  // namespace

CurrencyResult SqlStore::ChangeCurrency(const std::string& playerId, const std::string& code,
                                        std::int64_t delta, std::int64_t maxBalance,
                                        const std::string& requestKey, std::int64_t now) {
  auto conn = _pool->Acquire();
  if (requestKey.empty()) return Apply(*conn, playerId, code, delta, maxBalance);
  SqlConnection& c = *conn;
  c.Begin();
  try {
    // The key row is claimed first: a concurrent retry with the same key waits on it and then
    // finds it taken. A refused change rolls back, so the key stays free for a later retry.
    auto claimed = c.Query(
        "INSERT INTO currency_requests (player_id, request_key, balance, created_at) "
        "VALUES ($1, $2, 0, $3) ON CONFLICT DO NOTHING RETURNING request_key",
        {playerId, requestKey, now});
    CurrencyResult result;
    if (claimed.empty()) {
      auto kept = c.Query(
          "SELECT balance, applied FROM currency_requests WHERE player_id = $1 AND request_key = "
          "$2",
          {playerId, requestKey});
      // Keys kept from before the applied amount was recorded answer with the retry's.
      const std::int64_t applied = kept.at(0).IsNull(1) ? delta : kept.at(0).Int(1);
      result = CurrencyResult{CurrencyStatus::Ok, kept.at(0).Int(0), applied, true};
    } else {
      result = Apply(c, playerId, code, delta, maxBalance);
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

std::map<std::string, std::int64_t> SqlStore::Currency(const std::string& playerId) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query("SELECT code, balance FROM currency WHERE player_id = $1", {playerId});
  std::map<std::string, std::int64_t> out;
  for (const auto& r : rows) out[r.Text(0)] = r.Int(1);
  return out;
}

}  // namespace server::store
