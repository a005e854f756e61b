#pragma once

#include <functional>
#include <memory>

#include "platform/Scheduler.h"

namespace account {

// Whether the backend answers, as the last call found it. The first call that finds it gone
// tells the player once (not once per call); while it stays gone a retry runs on real time,
// first after kFirstRetrySeconds and then ever less often, until a call gets through.
class BackendStatus {
 public:
  static constexpr double kFirstRetrySeconds = 5;
  static constexpr double kLongestRetrySeconds = 60;

  struct Hooks {
    std::function<void()> announceLost;  // once per loss, unless the caller says it told
    std::function<void()> back;          // the service answered again
    std::function<void()> retry;         // sends what waits; its answers come back here
  };

  explicit BackendStatus(Hooks hooks);
  ~BackendStatus();
  BackendStatus(const BackendStatus&) = delete;
  BackendStatus& operator=(const BackendStatus&) = delete;

  // A call got an answer from the service (a refusal is an answer too).
  void Reached();
  // A call did not reach the service; told = the caller has already said so to the player.
  void Lost(bool told = false);

  bool reachable() const { return _reachable; }
  bool retryPending() const { return _timer != 0; }

 private:
  void ScheduleRetry();
  void CancelRetry();

  Hooks _hooks;
  bool _reachable = true;
  double _nextDelay = kFirstRetrySeconds;
  platform::Scheduler::Id _timer = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace account
