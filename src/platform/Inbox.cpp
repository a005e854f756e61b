#include "platform/Inbox.h"

#include <deque>
#include <mutex>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Scheduler.h"

namespace platform {

struct Inbox::State {
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
  Scheduler* scheduler = nullptr;
  bool alive = true;
  bool wakePosted = false;  // one scheduler call drains everything that arrived before it
};

namespace {

// Takes its own reference: a call may end the inbox while the batch runs.
void Drain(std::shared_ptr<Inbox::State> state) {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(state->mutex);
    state->wakePosted = false;
    if (!state->alive) return;
    batch.swap(state->calls);
  }
  for (auto& fn : batch) {
    {
      std::lock_guard lock(state->mutex);
      if (!state->alive) return;
    }
    RunLogged("inbox call", fn);
  }
}

}  // namespace

Inbox::Inbox() : Inbox(&Runtime::Current().scheduler) {}

Inbox::Inbox(Scheduler* scheduler) : _state(std::make_shared<State>()) {
  _state->scheduler = scheduler;
}

Inbox::~Inbox() {
  std::deque<std::function<void()>> dropped;  // destroyed outside the lock
  std::lock_guard lock(_state->mutex);
  _state->alive = false;
  _state->scheduler = nullptr;
  dropped.swap(_state->calls);
}

void Inbox::Sender::Post(std::function<void()> fn) const {
  std::lock_guard lock(_state->mutex);
  if (!_state->alive) return;
  _state->calls.push_back(std::move(fn));
  if (_state->wakePosted || !_state->scheduler) return;
  _state->wakePosted = true;
  // Under the lock: the inbox can't go, and take the scheduler with it, in between.
  _state->scheduler->Post([state = _state] { Drain(state); });
}

bool Inbox::Sender::ReceiverAlive() const {
  std::lock_guard lock(_state->mutex);
  return _state->alive;
}

void Inbox::Deliver() {
  Drain(_state);
}

}  // namespace platform
