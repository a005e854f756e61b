#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <semaphore>
#include <vector>

#include "server/store/CurrencyChange.h"

namespace server::store {

// Gathers the coin changes that arrive while others are being written and writes them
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
  // A waiter sleeps on its thread's semaphore, so it is woken after the lock is let go (a
  // thread woken while the lock is held only sleeps again on the lock). It leaves only once
  // every wake sent to it has arrived: no wake can reach a semaphore after its thread is gone.
  struct Waiter {
    const CurrencyChange* change;
    std::counting_semaphore<>* semaphore;
    CurrencyOutcome outcome;
    bool queued = true;  // not yet taken into a batch
    bool done = false;
    int sent = 0;      // wakes sent to it, under the lock
    int received = 0;  // wakes it took
  };

  std::vector<Waiter*> TakeBatch();
  void WriteBatch(std::unique_lock<std::mutex>& lock, const Waiter& self);
  // Wakes the oldest waiting change to write the next batch, when a batch may start.
  void WakeNextWriter(std::vector<std::counting_semaphore<>*>& wakes);
  static void Send(Waiter& w, std::vector<std::counting_semaphore<>*>& wakes);
  void Alone(SqlConnection& c, const CurrencyChange& change, CurrencyOutcome& out);

  SqlPool& _pool;
  std::mutex _mutex;
  std::deque<Waiter*> _queue;
  int _free;  // batches that may start now
};

}  // namespace server::store
