/*
 * Turns call outcomes into one reachable flag and a single retry timer. Lost arms the timer; when
 * it fires, the retry hook sends what waits, and those answers return as Lost or Reached. Reached
 * cancels the timer and resets the delay, and it runs the back hook only when the service had been
 * gone.
 */
#include "account/BackendStatus.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace account {

BackendStatus::BackendStatus(Hooks hooks) : _hooks(std::move(hooks)) {}

BackendStatus::~BackendStatus() {
  CancelRetry();
}

void BackendStatus::Reached() {
  _nextDelay = kFirstRetrySeconds;
  CancelRetry();
  if (_reachable) return;
  _reachable = true;
  platform::Log::Info("the backend answers again");
  if (_hooks.back) _hooks.back();
}

void BackendStatus::Lost(bool told) {
  if (_reachable) {
    _reachable = false;
    platform::Log::Warning("the backend does not answer; the game goes on with what it keeps");
    if (!told && _hooks.announceLost) _hooks.announceLost();
  }
  if (!_timer) ScheduleRetry();
}

void BackendStatus::ScheduleRetry() {
  auto* runtime = platform::Runtime::TryCurrent();
  if (!runtime || runtime->scheduler.IsShuttingDown()) return;
  std::weak_ptr<bool> alive = _alive;
  double delay = _nextDelay;
  // The delay doubles each round up to the cap: 5, 10, 20, 40, 60, then 60 again.
  _nextDelay = std::min(_nextDelay * 2, kLongestRetrySeconds);
  _timer = runtime->scheduler.After(
      delay,
      [this, alive] {
        if (!alive.lock()) return;
        _timer = 0;
        if (_reachable) return;
        // The retry's own answers call Lost or Reached; Lost schedules the next one.
        if (_hooks.retry) _hooks.retry();
        // The retry may have had nothing to send, or its answers may come later, so the next round
        // is armed here.
        if (!_reachable && !_timer) ScheduleRetry();
      },
      platform::TimeBase::Unscaled);
}

void BackendStatus::CancelRetry() {
  if (!_timer) return;
  if (auto* runtime = platform::Runtime::TryCurrent()) runtime->scheduler.Cancel(_timer);
  _timer = 0;
}

}  // namespace account
