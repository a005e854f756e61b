#pragma once

#include <cstdint>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace platform {

// What the game reaches for time, waits and randomness: one per program (or per test). The
// frame loop advances it; a test advances it by hand.
class Runtime {
 public:
  explicit Runtime(std::uint64_t seed = 1) : scheduler(clock), random(seed) {}
  ~Runtime() { scheduler.Shutdown(); }
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Clock clock;
  Scheduler scheduler;
  Random random;

  // The installed runtime. Using it with none installed is a programming error and aborts
  // with a message.
  static Runtime& Current();
  static Runtime* TryCurrent();
  // Installs rt (may be null); returns the previous one.
  static Runtime* Install(Runtime* rt);
};

// Owns a runtime and installs it for its lifetime; the usual start of a test or of main().
class ScopedRuntime {
 public:
  explicit ScopedRuntime(std::uint64_t seed = 1)
      : _previous(Runtime::Install(&_runtime)), _runtime(seed) {}
  ~ScopedRuntime() {
    _runtime.scheduler.Shutdown();
    Runtime::Install(_previous);
  }
  ScopedRuntime(const ScopedRuntime&) = delete;
  ScopedRuntime& operator=(const ScopedRuntime&) = delete;

  Runtime& operator*() { return _runtime; }
  Runtime* operator->() { return &_runtime; }

 private:
  Runtime* _previous;
  Runtime _runtime;
};

// Shorthands for the installed runtime.
inline Clock& CurrentClock() {
  return Runtime::Current().clock;
}
inline Scheduler& CurrentScheduler() {
  return Runtime::Current().scheduler;
}
inline Random& CurrentRandom() {
  return Runtime::Current().random;
}

}  // namespace platform
