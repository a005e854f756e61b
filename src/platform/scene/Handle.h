#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// Shared by an engine object and every handle to it; flipped once when the object is destroyed,
// so a handle can tell a dead object from a live one without owning it.
struct Liveness {
  bool alive = true;
};

// A weak reference to a scene object or component. It reads null as soon as its target is
// destroyed (even before the memory is reclaimed at the end of the frame), so code that keeps a
// reference across frames tests it like a pointer and never touches a dead object.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: reads like assigning null to a reference
  Handle(T* target) {        // NOLINT: a live pointer converts implicitly
    if (target) {
      _target = target;
      _life = target->liveness();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}  // NOLINT

  T* get() const { return _life && _life->alive ? _target : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Reset() {
    _target = nullptr;
    _life.reset();
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  T* _target = nullptr;
  std::shared_ptr<const Liveness> _life;
};

}  // namespace platform
