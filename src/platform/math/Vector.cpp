/*
 * Holds the arithmetic for smoothed movement and for 2-D affine transforms. SmoothDamp advances
 * one time step per call and carries its state in the caller's velocity; the Affine methods build,
 * chain and undo transforms.
 */
#include "platform/math/Vector.h"

#include <algorithm>

namespace platform {

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  // Also catches NaN, and keeps the division by deltaTime below from meeting zero. The velocity
  // stays as it was.
  if (!(deltaTime > 0)) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x): with smoothTime 1 and deltaTime 0.1, x is 0.2 and decay about 0.819.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector2 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits the distance chased in one step: maxSpeed 5 and smoothTime 2 allow 10 units.
  if (float len = change.magnitude(); len > maxChange) change = change * (maxChange / len);
  const Vector2 goal = current - change;
  const Vector2 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector2 out = goal + (change + temp) * decay;
  // Never overshoot the target.
  const Vector2 toTarget = target - current;
  const Vector2 past = out - target;
  // A positive dot product means the step went past the target, so it lands there with zero
  // velocity.
  if (toTarget.x * past.x + toTarget.y * past.y > 0) {
    out = target;
    velocity = (out - target) / deltaTime;
  }
  return out;
}

Affine Affine::TRS(Vector2 t, float degrees, Vector2 s) {
  const float r = degrees * 3.14159265358979f / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  // Scales first, then turns, then moves: with scale (2, 1) and 90 degrees, (1, 0) goes to (0, 2)
  // plus t.
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::Inverse() const {
  const float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return {};
  const float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace platform
