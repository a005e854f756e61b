#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "server/store/CurrencyChange.h"

namespace server::store {

// Gathers the plain coin changes that arrive while others are being written and writes them
// together: one database round trip and one commit for a crowd of players instead of one
// each. The caller whose change finds a free slot writes the batch itself, so a lone change
// waits for nobody. Each batch takes its rows in key order, as every other batch (of this
// node or another) does, so concurrent batches never lock each other out.
class CurrencyBatcher {
 public:
  static constexpr std::size_t kMaxBatch = 64;

  CurrencyBatcher(SqlPool& pool, int slots) : _pool(pool), _free(slots > 0 ? slots : 1) {}

  // Blocks until the change is written; throws what writing it threw.
  CurrencyResult Change(const CurrencyChange& change);

  // Writes these changes (in key order) as one batch, or one by one when the database refuses
  // the batch; never throws.
  std::vector<CurrencyOutcome> Write(const std::vector<const CurrencyChange*>& changes);

 private:
  struct Waiter {
    const CurrencyChange* change;
    CurrencyOutcome outcome;
    bool queued = true;  // not yet taken into a batch
    bool done = false;
    std::condition_variable wake;
  };

  std::vector<Waiter*> TakeBatch();
  void WriteBatch(std::unique_lock<std::mutex>& lock);
  void Alone(SqlConnection& c, const CurrencyChange& change, CurrencyOutcome& out);

  SqlPool& _pool;
  std::mutex _mutex;
  std::deque<Waiter*> _queue;
  int _free;  // batches that may start now
};

}  // namespace server::store
