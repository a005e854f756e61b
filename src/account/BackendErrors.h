#pragma once

#include <utility>

#include "platform/Result.h"
#include "platform/backend/BackendTypes.h"

// How the account layer reads a backend error: the server's code, or kConnectionError when the
// service could not be reached.
namespace account {

inline constexpr int kConnectionError = platform::BackendError::kConnectionError;
inline constexpr int kNotAuthenticated = 1002;
inline constexpr int kInsufficientFunds = 1006;

// A backend answer as a plain Result, for the parts that need only the code and message.
template <class T>
platform::Result<T> Plain(platform::BackendResult<T> r) {
  if (r) return std::move(r).value();
  return platform::Error(r.error());
}
inline platform::Result<void> Plain(const platform::BackendResult<void>& r) {
  if (r) return platform::Ok();
  return platform::Error(r.error());
}

// The service did not answer (down, unreachable, too slow, or failing inside).
inline bool Unreachable(const platform::Error& e) {
  return e.code == kConnectionError;
}

// Worth sending again later: the service was not reached, or the session needs a new login.
// Anything else is the server refusing this very request, which a retry would not change.
inline bool Retryable(const platform::Error& e) {
  return Unreachable(e) || e.code == kNotAuthenticated;
}

}  // namespace account
