#pragma once

// The manager's way of making a backend call; included only by the manager's own sources.

#include "account/BackendErrors.h"
#include "account/PlayFabManager.h"

template <class T>
platform::BackendClient::Callback<T> PlayFabManager::Answer(
    const char* operation, std::function<void(platform::BackendResult<T>)> done) {
  // The client belongs to this manager and drops its answers when it goes, so `this` is alive
  // whenever this runs.
  return [this, operation, done = std::move(done)](platform::BackendResult<T> result) {
    Note(result ? nullptr : &result.error());
    if (!result && operation) {
      LogEvent(GameEvents::GameError,
               EventBody{std::string(operation) + "Error", result.error().message});
    }
    if (done) done(std::move(result));
  };
}
