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
    const double elapsed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    _tokens = std::min(_burst, _tokens + elapsed * _rate);
    if (_tokens < 1) return false;
    _tokens -= 1;
    return true;
  }

 private:
  double _rate, _burst, _tokens;
  Clock::time_point _last;
};

}  // namespace server::net
