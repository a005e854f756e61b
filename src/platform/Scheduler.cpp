/*
 * Keeps timed calls in two heaps, one per timeline, and runs them by stepping the clock to each
 * due time in turn. _pending decides which ids are still live: cancelling erases the id, and the
 * stale heap entry is thrown away once it reaches the front. Posted calls wait in a mutex-guarded
 * list, which the stepping loops drain before the first timed call and again after each one.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

// A failing call ends only itself: the frame and the calls after it go on.
void RunGuarded(const std::function<void()>& fn) {
  RunLogged("scheduled call", fn);
}
}  // namespace

Scheduler::~Scheduler() {
  Shutdown();
}

void Scheduler::Shutdown() {
  // Set before any abort runs: a coroutine that starts a new Delay while unwinding sees it and
  // queues a wait that can only end as cancelled.
  _shuttingDown = true;
  {
    std::lock_guard lock(_postMutex);
    _posted.clear();
  }
  // Aborted coroutines may schedule more while they unwind; those end in later rounds.
  for (int round = 0; round < 64 && !(_unscaled.empty() && _scaled.empty()); ++round) {
    std::vector<Entry> batch;
    for (Queue* q : {&_unscaled, &_scaled}) {
      for (; !q->empty(); q->pop()) batch.push_back(std::move(const_cast<Entry&>(q->top())));
    }
    std::vector<std::function<void()>> aborts;
    for (auto& e : batch) {
      // The erase doubles as the liveness test: a cancelled id is already gone, so its abort does
      // not run.
      if (_pending.erase(e.id) && e.onAbort) aborts.push_back(std::move(e.onAbort));
    }
    // Destroys the dropped calls and their captures before the first abort runs.
    batch.clear();
    for (auto& abort : aborts) abort();
  }
  _pending.clear();
}

Scheduler::Id Scheduler::After(double seconds, std::function<void()> fn, TimeBase base,
                               std::function<void()> onAbort) {
  if (!(seconds > 0)) seconds = 0;  // also catches NaN
  Id id = _nextId++;
  _pending.insert(id);
  if (base == TimeBase::Unscaled) {
    _unscaled.push({_clock.unscaledTime() + seconds, id, base, std::move(fn), std::move(onAbort)});
  } else {
    _scaled.push({_clock.time() + seconds, id, base, std::move(fn), std::move(onAbort)});
  }
  return id;
}

void Scheduler::Cancel(Id id) {
  _pending.erase(id);
  DropCancelledFronts();
}

bool Scheduler::IsPending(Id id) const {
  return _pending.count(id) != 0;
}

std::size_t Scheduler::PendingCount() const {
  return _pending.size();
}

void Scheduler::Post(std::function<void()> fn) {
  std::lock_guard lock(_postMutex);
  _posted.push_back(std::move(fn));
}

void Scheduler::DrainPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(_postMutex);
    // Swapping the list out releases the mutex before anything runs, so a posted call may itself
    // Post without deadlock; what it adds waits for the next drain.
    batch.swap(_posted);
  }
  for (auto& fn : batch) RunGuarded(fn);
}

void Scheduler::DropCancelledFronts() {
  for (Queue* q : {&_unscaled, &_scaled}) {
    while (!q->empty() && _pending.count(q->top().id) == 0) q->pop();
  }
}

// Converts a due time to real time so that the two heaps can be compared. At scale 0.5 and game
// time 10, a call due at 12 is 2 / 0.5 = 4 real seconds away; at scale 0 it is never due.
double Scheduler::UnscaledDueOf(const Entry& e) const {
  if (e.base == TimeBase::Unscaled) return e.due;
  double scale = _clock.timeScale();
  if (scale <= 0) return kNever;
  return _clock.unscaledTime() + std::max(0.0, e.due - _clock.time()) / scale;
}

bool Scheduler::PopNextDue(double targetUnscaled, Entry& out) {
  DropCancelledFronts();
  double u = _unscaled.empty() ? kNever : _unscaled.top().due;
  double s = _scaled.empty() ? kNever : UnscaledDueOf(_scaled.top());
  if (std::min(u, s) > targetUnscaled) return false;
  const bool fromUnscaled = u <= s;
  Queue& q = fromUnscaled ? _unscaled : _scaled;
  // priority_queue only exposes a const top; the entry is popped right after the move.
  out = std::move(const_cast<Entry&>(q.top()));
  q.pop();
  _pending.erase(out.id);
  // The max keeps the clock from moving back for an entry that is already overdue.
  double dueUnscaled = std::max(_clock.unscaledTime(), fromUnscaled ? u : s);
  double dueScaled =
      fromUnscaled ? _clock.time() + (dueUnscaled - _clock.unscaledTime()) * _clock.timeScale()
                   : std::max(_clock.time(), out.due);
  _clock.AdvanceTo(dueUnscaled, dueScaled);
  return true;
}

void Scheduler::Advance(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const double target = _clock.unscaledTime() + seconds;
  DrainPosted();
  Entry next;
  while (PopNextDue(target, next)) {
    // Moved into a local so that the call's captures are released at the end of this pass.
    auto fn = std::move(next.fn);
    RunGuarded(fn);
    DrainPosted();
  }
  // Covers the rest of the step after the last call. The scale is read here because a call may
  // have changed it.
  double scaled = _clock.time() + (target - _clock.unscaledTime()) * _clock.timeScale();
  _clock.AdvanceTo(target, scaled);
}

double Scheduler::RunUntilIdle(double maxSeconds) {
  const double start = _clock.unscaledTime();
  const double limit = start + maxSeconds;
  Entry next;
  DrainPosted();
  while (PopNextDue(limit, next)) {
    auto fn = std::move(next.fn);
    RunGuarded(fn);
    DrainPosted();
  }
  return _clock.unscaledTime() - start;
}

}  // namespace platform
