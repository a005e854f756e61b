#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why an operation failed: a code the caller may branch on, and a message for the log or the
// player. Code 0 means no code was given.
struct Error {
  int code = 0;
  std::string message;
};

// An error type of a Result: Error itself, or a type derived from it that carries more (the
// backend client's error adds the server's error name and the HTTP status).
template <class E>
concept ErrorType = std::derived_from<E, Error> && std::default_initializable<E>;

namespace detail {
template <ErrorType E>
E MakeError(int code, std::string message) {
  E e;
  e.code = code;
  e.message = std::move(message);
  return e;
}
}  // namespace detail

// The answer of an operation that can fail: a value, or an error. Exceptions stay for
// programming errors and for parsers that unwind; everything a caller must handle comes back as
// a Result.
template <class T, ErrorType E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(E error) : _v(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  static Result Fail(int code, std::string message) {
    return detail::MakeError<E>(code, std::move(message));
  }
  static Result Fail(std::string message) { return detail::MakeError<E>(0, std::move(message)); }

  bool ok() const { return _v.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Reading the value of a failed result (or the error of a good one) is a programming error.
  const T& value() const& { return std::get<0>(_v); }
  T& value() & { return std::get<0>(_v); }
  T&& value() && { return std::get<0>(std::move(_v)); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }

  const E& error() const { return std::get<1>(_v); }

  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, E> _v;
};

// The answer of an operation that gives nothing but success.
template <ErrorType E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : _error(std::move(error)), _ok(false) {}  // NOLINT: implicit on purpose

  static Result Fail(int code, std::string message) {
    return detail::MakeError<E>(code, std::move(message));
  }
  static Result Fail(std::string message) { return detail::MakeError<E>(0, std::move(message)); }

  bool ok() const { return _ok; }
  explicit operator bool() const { return _ok; }
  const E& error() const { return _error; }

 private:
  E _error;
  bool _ok = true;
};

// Success without a value: `return Ok();` from a Result<void> function.
inline Result<void> Ok() {
  return {};
}

}  // namespace platform
