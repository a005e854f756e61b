#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace platform {

namespace detail {
struct CancellationState {
  bool cancelled = false;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::function<void()>> callbacks;
};
}  // namespace detail

// A registration on a token; dropping it unregisters the callback.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& o) noexcept { *this = std::move(o); }
  CancellationRegistration& operator=(CancellationRegistration&& o) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Reset(); }
  void Reset();

 private:
  std::weak_ptr<detail::CancellationState> _state;
  std::uint64_t _id = 0;
};

// Read side of a cancellation source. A default token is never cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : _state(std::move(s)) {}

  bool IsCancellationRequested() const { return _state && _state->cancelled; }
  bool CanBeCanceled() const { return _state != nullptr; }
  // Runs fn when the source is cancelled (at once if it already is).
  CancellationRegistration Register(std::function<void()> fn) const;

  static CancellationToken None() { return {}; }

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

// Owner side: Cancel() flips every token taken from it, once. A cancelled source stays
// cancelled; make a new one for the next step.
class CancellationTokenSource {
 public:
  CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

  CancellationToken Token() const { return CancellationToken(_state); }
  bool IsCancellationRequested() const { return _state->cancelled; }
  void Cancel();

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace platform
