#pragma once

#include <algorithm>
#include <chrono>

namespace server::net {

// A token bucket: tokens refill at the sustained rate up to the burst; each use costs one.
// Not thread-safe: its owner serialises the calls.
class RateGate {
 public:
  using Clock = std::chrono::steady_clock;

  RateGate(double rate, double burst, Clock::time_point now = Clock::now())
      : _rate(rate), _burst(std::max(1.0, burst)), _tokens(_burst), _last(now) {}

  bool Take(Clock::time_point now = Clock::now()) {
    if (!Available(now)) return false;
    _tokens -= 1;
    return true;
  }
  // Whether a Take would succeed now, taking nothing.
  bool Available(Clock::time_point now) {
    Refill(now);
    return _tokens >= 1;
  }
  // Refilled to the burst: as good as a new gate, so its owner may forget it.
  bool Full(Clock::time_point now) const {
    return _tokens + std::chrono::duration<double>(now - _last).count() * _rate >= _burst;
  }

 private:
  void Refill(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    _tokens = std::min(_burst, _tokens + elapsed * _rate);
  }

  double _rate, _burst, _tokens;
  Clock::time_point _last;
};

}  // namespace server::net
