#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A handle on one handler of an event. Dropping it (or Reset) removes the handler, so a
// subscriber that dies can never be called. Safe to outlive the event.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : _remove(std::move(remove)) {}
  Subscription(Subscription&& o) noexcept : _remove(std::exchange(o._remove, {})) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      _remove = std::exchange(o._remove, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (_remove) std::exchange(_remove, {})();
  }
  bool Active() const { return static_cast<bool>(_remove); }

 private:
  std::function<void()> _remove;
};

// Several subscriptions dropped together, typically when a component is disabled.
class SubscriptionList {
 public:
  SubscriptionList& operator+=(Subscription s) {
    _items.push_back(std::move(s));
    return *this;
  }
  void Clear() { _items.clear(); }
  std::size_t size() const { return _items.size(); }

 private:
  std::vector<Subscription> _items;
};

// A multicast event. Handlers run in subscription order; a handler added during Invoke waits
// for the next one, a handler removed during Invoke is not called any more.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : _state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    auto slot = std::make_shared<Slot>(Slot{std::move(fn), true});
    _state->slots.push_back(slot);
    std::weak_ptr<State> state = _state;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([state, weakSlot] {
      auto s = weakSlot.lock();
      if (!s) return;
      s->active = false;
      if (auto st = state.lock()) {
        auto& v = st->slots;
        v.erase(std::remove(v.begin(), v.end(), s), v.end());
      }
    });
  }

  template <class... A>
  void Invoke(A&&... args) const {
    if (_state->slots.empty()) return;
    auto snapshot = _state->slots;
    for (auto& slot : snapshot) {
      if (slot->active) slot->fn(args...);
    }
  }

  std::size_t Count() const { return _state->slots.size(); }
  // Removes every handler (their subscriptions become no-ops).
  void Clear() {
    for (auto& s : _state->slots) s->active = false;
    _state->slots.clear();
  }

 private:
  struct Slot {
    Handler fn;
    bool active;
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
  };
  std::shared_ptr<State> _state;
};

}  // namespace platform
