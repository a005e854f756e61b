#pragma once

#include <coroutine>
#include <exception>
#include <optional>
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
}  // namespace detail

// An eagerly started coroutine. Awaiting it waits for its end and rethrows its exception;
// dropping it lets it run on by itself.
template <class T = void>
class [[nodiscard("drop with Detach() to run on by itself")]] Task;

template <class T>
class Task {
 public:
  struct promise_type : detail::PromiseBase {
    std::optional<T> value;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    detail::PromiseBase::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v) {
      value.emplace(std::forward<U>(v));
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : _h(h) {}
  Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Release();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Task() { Release(); }

  bool IsCompleted() const { return !_h || _h.promise().done; }
  // Lets the coroutine run on alone; its failure, if any, is reported when it ends.
  void Detach() { Release(); }

  bool await_ready() const noexcept { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> awaiting) noexcept { _h.promise().continuation = awaiting; }
  T await_resume() {
    auto& p = _h.promise();
    p.observed = true;
    if (p.error) std::rethrow_exception(p.error);
    return std::move(*p.value);
  }

 private:
  void Release() {
    if (!_h) return;
    if (_h.promise().done) {
      if (!_h.promise().observed) detail::ReportUnobserved(_h.promise().error);
      _h.destroy();
    } else {
      _h.promise().detached = true;
    }
    _h = {};
  }
  Handle _h;
};

template <>
class Task<void> {
 public:
  struct promise_type : detail::PromiseBase {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    detail::PromiseBase::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
    void return_void() {}
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : _h(h) {}
  Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Release();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Task() { Release(); }

  bool IsCompleted() const { return !_h || _h.promise().done; }
  void Detach() { Release(); }

  bool await_ready() const noexcept { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> awaiting) noexcept { _h.promise().continuation = awaiting; }
  void await_resume() {
    if (!_h) return;
    _h.promise().observed = true;
    if (_h.promise().error) std::rethrow_exception(_h.promise().error);
  }

 private:
  void Release() {
    if (!_h) return;
    if (_h.promise().done) {
      if (!_h.promise().observed) detail::ReportUnobserved(_h.promise().error);
      _h.destroy();
    } else {
      _h.promise().detached = true;
    }
    _h = {};
  }
  Handle _h;
};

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
inline Delay Yield() { return Delay(0); }

}  // namespace platform
