/*
 * Parks a coroutine on the scheduler and resumes it when its timer runs or when cancellation or
 * shutdown ends the wait early, in which case await_resume throws. Failures of tasks that nobody
 * awaited are logged here too.
 */
#include "platform/Task.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {

namespace detail {
void ReportUnobserved(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const TaskCanceled&) {
  } catch (const std::exception& e) {
    Log::Error(std::string("task ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("task ended by an unknown exception");
  }
}
}  // namespace detail

void Delay::await_suspend(std::coroutine_handle<> h) {
  Scheduler& scheduler = Runtime::Current().scheduler;
  // The flag must be set before the resume, because await_resume reads it as soon as the coroutine
  // continues.
  auto endCancelled = [this, h] {
    _cancelled = true;
    h.resume();
  };
  if (scheduler.IsShuttingDown()) {
    // Nothing runs any more: the shutdown's next round unwinds this wait.
    scheduler.After(0, endCancelled, TimeBase::Unscaled, endCancelled);
    return;
  }
  auto timer = scheduler.After(
      _seconds, [h] { h.resume(); }, _base, endCancelled);
  if (_token.CanBeCanceled()) {
    _registration = _token.Register([&scheduler, timer, endCancelled] {
      // The timer goes first so that the handle is not resumed twice. The resume itself is queued,
      // so the coroutine does not run inside the token's callback.
      scheduler.Cancel(timer);
      scheduler.After(0, endCancelled, TimeBase::Unscaled, endCancelled);
    });
  }
}

void Delay::await_resume() {
  _registration.Reset();
  if (_cancelled || _token.IsCancellationRequested()) throw TaskCanceled();
}

}  // namespace platform
