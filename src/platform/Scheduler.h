#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <unordered_set>
#include <vector>

#include "platform/Clock.h"

namespace platform {

// Which timeline a timed call follows: game time stops when the time scale is 0, real time
// never does.
enum class TimeBase { Scaled, Unscaled };

// Timed continuations on the main thread. Calls run in order of due time, ties in order of
// scheduling. While a call runs the clock reads its due time, so chained delays add up exactly
// whatever the size of the step that reached them.
class Scheduler {
 public:
  using Id = std::uint64_t;

  explicit Scheduler(Clock& clock) : _clock(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs fn once `seconds` from now on the given timeline (0 or less: later in this step).
  // onAbort, when given, runs instead of fn if the scheduler shuts down first: a suspended
  // coroutine uses it to unwind rather than leak.
  Id After(double seconds, std::function<void()> fn, TimeBase base = TimeBase::Unscaled,
           std::function<void()> onAbort = {});
  // Drops a pending call; unknown or finished ids are ignored.
  void Cancel(Id id);
  bool IsPending(Id id) const;
  std::size_t PendingCount() const;

  // Thread-safe: queue fn to run on the main thread at the next step.
  void Post(std::function<void()> fn);

  // Moves the clock `seconds` of real time forward, running every call that falls due.
  void Advance(double seconds);
  // Advances until nothing is pending or `maxSeconds` have passed; returns the time advanced.
  double RunUntilIdle(double maxSeconds);
  // Runs what is due now (posted calls and zero delays) without moving the clock.
  void RunDue() { Advance(0); }

  // Ends every pending call: the aborts run, the rest are dropped. Calls scheduled meanwhile
  // are ended the same way; afterwards IsShuttingDown() stays true.
  void Shutdown();
  bool IsShuttingDown() const { return _shuttingDown; }

  Clock& clock() { return _clock; }

 private:
  struct Entry {
    double due;  // on the entry's own timeline
    Id id;
    TimeBase base;
    std::function<void()> fn;
    std::function<void()> onAbort;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.id > b.id;
    }
  };
  using Queue = std::priority_queue<Entry, std::vector<Entry>, Later>;

  void DrainPosted();
  void DropCancelledFronts();
  bool PopNextDue(double targetUnscaled, Entry& out);
  double UnscaledDueOf(const Entry& e) const;

  Clock& _clock;
  Queue _unscaled;
  Queue _scaled;
  std::unordered_set<Id> _pending;  // queued and not cancelled
  Id _nextId = 1;
  bool _shuttingDown = false;
  std::mutex _postMutex;
  std::vector<std::function<void()>> _posted;
};

}  // namespace platform
