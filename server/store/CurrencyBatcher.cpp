#include "server/store/CurrencyBatcher.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

namespace server::store {
CurrencyResult CurrencyBatcher::Change(const CurrencyChange& change) {
  static thread_local std::counting_semaphore<> semaphore(0);
  Waiter me{&change, &semaphore, {}, true, false};
  std::unique_lock lock(_mutex);
  _queue.push_back(&me);
  while (!me.done || me.received < me.sent) {
    // A change already taken into a batch waits for it, wherever it is written.
    if (!me.done && _free > 0 && me.queued) {
      WriteBatch(lock, me);
      continue;
    }
    lock.unlock();
    semaphore.acquire();
    lock.lock();
    ++me.received;
  }
  if (me.outcome.error) std::rethrow_exception(me.outcome.error);
  return me.outcome.result;
}

void CurrencyBatcher::Send(Waiter& w, std::vector<std::counting_semaphore<>*>& wakes) {
  ++w.sent;
  wakes.push_back(w.semaphore);
}

void CurrencyBatcher::WakeNextWriter(std::vector<std::counting_semaphore<>*>& wakes) {
  if (_free > 0 && !_queue.empty()) Send(*_queue.front(), wakes);
}

// The oldest waiting changes, sorted so that rows lock in one order whoever writes; two
// changes of one account keep the order they came in.
std::vector<CurrencyBatcher::Waiter*> CurrencyBatcher::TakeBatch() {
  const std::size_t n = std::min(_queue.size(), kMaxBatch);
  std::vector<Waiter*> batch(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(n));
  _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(n));
  for (Waiter* w : batch) w->queued = false;
  std::stable_sort(batch.begin(), batch.end(), [](const Waiter* a, const Waiter* b) {
    return std::tie(a->change->playerId, a->change->code) <
           std::tie(b->change->playerId, b->change->code);
  });
  return batch;
}

void CurrencyBatcher::WriteBatch(std::unique_lock<std::mutex>& lock, const Waiter& self) {
  --_free;
  auto batch = TakeBatch();
  std::vector<std::counting_semaphore<>*> wakes;
  WakeNextWriter(wakes);
  lock.unlock();
  for (auto* s : wakes) s->release();
  std::vector<const CurrencyChange*> changes;
  changes.reserve(batch.size());
  for (const Waiter* w : batch) changes.push_back(w->change);
  auto outcomes = Write(changes);
  lock.lock();
  ++_free;
  wakes.clear();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    batch[i]->outcome = std::move(outcomes[i]);
    batch[i]->done = true;
    if (batch[i] != &self) Send(*batch[i], wakes);
  }
  // The oldest change left writes the next batch.
  WakeNextWriter(wakes);
  lock.unlock();
  for (auto* s : wakes) s->release();
  lock.lock();
}

void CurrencyBatcher::Alone(SqlConnection& c, const CurrencyChange& change, CurrencyOutcome& out) {
  try {
    out.result = ChangeOne(c, change);
  } catch (...) {
    out.error = std::current_exception();
  }
}

namespace {

const std::string kPlainUpdate = kGuardedCurrencyUpdate;

SqlRun RunOf(const CurrencyChange& ch) {
  if (ch.requestKey.empty())
    return {&kPlainUpdate, {ch.playerId, ch.code, ch.delta, ch.maxBalance}};
  return {&kKeyedCurrencyUpdate,
          {ch.playerId, ch.code, ch.delta, ch.maxBalance, ch.requestKey, ch.now}};
}

bool AnyKeyed(const std::vector<const CurrencyChange*>& changes) {
  return std::any_of(changes.begin(), changes.end(),
                     [](const CurrencyChange* ch) { return !ch->requestKey.empty(); });
}

}  // namespace

std::vector<CurrencyOutcome> CurrencyBatcher::Write(
    const std::vector<const CurrencyChange*>& changes) {
  std::vector<CurrencyOutcome> out(changes.size());
  try {
    auto conn = _pool.Acquire();
    // SQLite can't update inside a WITH, and it has one writer anyway.
    const bool alone = (changes.size() == 1 && changes[0]->requestKey.empty()) ||
                       (conn->Dialect() == SqlDialect::Sqlite && AnyKeyed(changes));
    if (alone) {
      for (std::size_t i = 0; i < changes.size(); ++i) Alone(*conn, *changes[i], out[i]);
      return out;
    }
    std::vector<SqlRun> runs;
    runs.reserve(changes.size());
    for (const auto* ch : changes) runs.push_back(RunOf(*ch));
    std::vector<SqlRows> rows;
    try {
      rows = conn->Pipeline(runs);
    } catch (const StoreConnectionLost&) {
      throw;  // the batch may have been written: writing it again could apply it twice
    } catch (const StoreError&) {
      // The database refused the batch (a key taken before is one way), so nothing of it was
      // kept: one change's fault must not fail the others, and a replay is answered alone.
      for (std::size_t i = 0; i < changes.size(); ++i) Alone(*conn, *changes[i], out[i]);
      return out;
    }
    // What the guard held back (a refusal, or an account's first change) is settled alone; a
    // keyed one claims its key there, so a replay held back is still answered as one.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (rows[i].empty()) {
        Alone(*conn, *changes[i], out[i]);
      } else {
        out[i].result =
            CurrencyResult{CurrencyStatus::Ok, rows[i][0].Int(0), changes[i]->delta, false};
      }
    }
  } catch (...) {
    for (auto& o : out) {
      if (!o.error) o.error = std::current_exception();
    }
  }
  return out;
}

}  // namespace server::store
