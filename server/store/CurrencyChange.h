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

// What became of one change of a batch: its result, or the error it met.
struct CurrencyOutcome {
  CurrencyResult result;
  std::exception_ptr error;
};

// The change alone, in its own transaction when it carries a request key.
CurrencyResult ChangeOne(SqlConnection& c, const CurrencyChange& change);

// The guarded update of one account, making its row on the first change.
CurrencyResult ApplyOne(SqlConnection& c, const CurrencyChange& change);

}  // namespace server::store
