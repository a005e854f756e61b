/*
 * Source, tokens and registrations share one state; registrations hold it weakly, so one that
 * outlives the source and its tokens resets harmlessly.
 */
#include "platform/Cancellation.h"

#include <vector>

namespace platform {

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& o) noexcept {
  if (this != &o) {
    Reset();
    _state = std::move(o._state);
    _id = o._id;
    o._id = 0;
  }
  return *this;
}

void CancellationRegistration::Reset() {
  if (auto s = _state.lock()) s->callbacks.erase(_id);
  _state.reset();
  _id = 0;
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
  if (!_state) return {};
  if (_state->cancelled) {
    fn();
    return {};
  }
  auto id = _state->nextId++;
  _state->callbacks.emplace(id, std::move(fn));
  return CancellationRegistration(_state, id);
}

void CancellationTokenSource::Cancel() {
  if (_state->cancelled) return;
  // Set before any callback runs: a nested Cancel then returns at once, and a nested Register runs
  // its function immediately.
  _state->cancelled = true;
  // Callbacks may register or unregister others; run a snapshot, in registration order.
  std::vector<std::function<void()>> run;
  for (auto& [id, fn] : _state->callbacks) run.push_back(std::move(fn));
  // Callbacks already moved to the snapshot still run, even if an earlier one unregisters them.
  _state->callbacks.clear();
  for (auto& fn : run) fn();
}

}  // namespace platform
