#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/Cancellation.h"
#include "platform/Scheduler.h"

namespace platform {

// Thrown out of a cancelled wait. It unwinds the awaiting chain like any exception, and a task
// that nobody awaits drops it silently: a cancelled step simply ends.
struct TaskCanceled : std::exception {
  const char* what() const noexcept override { return "task canceled"; }
};

namespace detail {
// Reports a failure of a task that nobody awaits; cancellations are not failures.
void ReportUnobserved(std::exception_ptr error) noexcept;

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool detached = false;  // the Task object is gone: the frame frees itself at the end
  bool done = false;
  bool observed = false;  // an awaiter took the result (or the failure)

  // Tasks start at once, like async methods.
  std::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }

  template <class Promise>
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
      auto& p = h.promise();
      p.done = true;
      if (p.continuation) return p.continuation;
      if (p.detached) {
        ReportUnobserved(p.error);
        h.destroy();
      }
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
};

// What Task<T> and Task<void> share: ownership of the frame, detaching, being awaited.
template <class Promise>
class TaskBase {
 public:
  using Handle = std::coroutine_handle<Promise>;

  TaskBase() = default;
  explicit TaskBase(Handle h) : _h(h) {}
  TaskBase(TaskBase&& o) noexcept : _h(std::exchange(o._h, {})) {}
  TaskBase& operator=(TaskBase&& o) noexcept {
    if (this != &o) {
      Release();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~TaskBase() { Release(); }

  bool IsCompleted() const { return !_h || _h.promise().done; }
  // Lets the coroutine run on alone; its failure, if any, is reported when it ends.
  void Detach() { Release(); }

  bool await_ready() const noexcept { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> awaiting) noexcept {
    _h.promise().continuation = awaiting;
  }

 protected:
  // Marks the result taken and rethrows the task's failure, if any.
  Promise* Observe() {
    if (!_h) return nullptr;
    auto& p = _h.promise();
    p.observed = true;
    if (p.error) std::rethrow_exception(p.error);
    return &p;
  }

 private:
  void Release() {
    if (!_h) return;
    if (_h.promise().done) {
      if (!_h.promise().observed) ReportUnobserved(_h.promise().error);
      _h.destroy();
    } else {
      _h.promise().detached = true;
    }
    _h = {};
  }
  Handle _h;
};

template <class T>
struct ValuePromise : PromiseBase {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};
struct VoidPromise : PromiseBase {
  void return_void() {}
};
template <class T>
using PromiseOf = std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise<T>>;
}  // namespace detail

// An eagerly started coroutine. Awaiting it waits for its end and rethrows its exception;
// dropping it lets it run on by itself.
template <class T = void>
class [[nodiscard("drop with Detach() to run on by itself")]] Task;

namespace detail {
template <class T>
struct TaskPromise : PromiseOf<T> {
  Task<T> get_return_object();
  PromiseBase::FinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
};
}  // namespace detail

template <class T>
class Task : public detail::TaskBase<detail::TaskPromise<T>> {
 public:
  using promise_type = detail::TaskPromise<T>;
  using detail::TaskBase<promise_type>::TaskBase;

  T await_resume() {
    auto* p = this->Observe();
    if constexpr (!std::is_void_v<T>) return std::move(*p->value);
  }
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

// `co_await Delay(seconds, token)`: resumes on the main thread once the clock has moved
// `seconds` of real time on; a cancelled token (before or during the wait) throws TaskCanceled.
class Delay {
 public:
  explicit Delay(double seconds, CancellationToken token = {}, TimeBase base = TimeBase::Unscaled)
      : _seconds(seconds), _token(std::move(token)), _base(base) {}

  bool await_ready() const noexcept { return _token.IsCancellationRequested(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume();

 private:
  double _seconds;
  CancellationToken _token;
  TimeBase _base;
  bool _cancelled = false;
  CancellationRegistration _registration;
};

// Resumes later in the same step, after what is already due.
inline Delay Yield() {
  return Delay(0);
}

}  // namespace platform
