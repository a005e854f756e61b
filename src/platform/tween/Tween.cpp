/*
 * Runs timed value changes: Value wraps a typed interpolation in an Apply callback, Add stores it,
 * and each Update passes time to Step, which eases the progress and calls it. TweenRef looks its
 * tween up by id on each call, so settings made after the end do nothing. Cancelling only marks a
 * tween dead; Update erases dead ones after its loop, which lets callbacks cancel or add tweens
 * while it runs. A TweenRef keeps a plain pointer and must not outlive its tweener.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Log.h"

namespace platform {

namespace {
Tweener* g_tweener = nullptr;
}

TweenTarget::TweenTarget(const SceneObject* o) {
  if (o) {
    key = o;
    life = o->liveness();
  }
}

TweenTarget::TweenTarget(const Component* c) : TweenTarget(c ? c->sceneObject() : nullptr) {}

// --- TweenRef -----------------------------------------------------------------------------

TweenRef& TweenRef::SetEase(Ease ease) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) t->ease = ease;
  return *this;
}
TweenRef& TweenRef::SetDelay(float seconds) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) t->delay = std::max(0.0f, seconds);
  return *this;
}
TweenRef& TweenRef::SetLoops(LoopType type, int count) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) {
    t->loop = type;
    // Zero counts as one cycle; a negative count stays negative, which Step reads as endless.
    t->loops = type == LoopType::Once ? 1 : (count == 0 ? 1 : count);
  }
  return *this;
}
TweenRef& TweenRef::SetIgnoreTimeScale(bool ignore) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) t->ignoreTimeScale = ignore;
  return *this;
}
TweenRef& TweenRef::OnStart(std::function<void()> fn) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) t->onStart = std::move(fn);
  return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (auto* t = _owner ? _owner->Find(_id) : nullptr) t->onComplete = std::move(fn);
  return *this;
}
bool TweenRef::IsActive() const {
  return _owner && _owner->Find(_id) != nullptr;
}
void TweenRef::Cancel() {
  if (_owner) _owner->Cancel(_id);
}

// --- Tweener ------------------------------------------------------------------------------

Tweener::Tweener(FrameLoop& loop) : _previous(std::exchange(g_tweener, this)) {
  Clock& clock = loop.runtime().clock;
  _frame = loop.update.Subscribe([this, &clock] {
    Update(static_cast<float>(clock.deltaTime()), static_cast<float>(clock.unscaledDeltaTime()));
  });
}

Tweener::~Tweener() {
  if (g_tweener == this) g_tweener = _previous;
}

Tweener& Tweener::Current() {
  // Created on first use and never deleted, so it stays usable during program teardown.
  static Tweener* inert = [] {
    auto* t = new Tweener();
    t->_inert = true;
    return t;
  }();
  return g_tweener ? *g_tweener : *inert;
}

Tweener* Tweener::TryCurrent() {
  return g_tweener;
}

TweenRef Tweener::Add(TweenTarget target, float duration, Apply apply) {
  // The empty ref has no owner, so settings chained onto it do nothing.
  if (_inert) return {};
  auto t = std::make_unique<Tween>();
  t->id = _nextId++;
  t->target = std::move(target);
  // A NaN or infinite duration becomes 0, as does a negative one.
  t->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  t->apply = std::move(apply);
  _tweens.push_back(std::move(t));
  return TweenRef(this, _tweens.back()->id);
}

TweenRef Tweener::Value(TweenTarget target, float from, float to, float duration,
                        std::function<void(float)> onUpdate) {
  return Add(std::move(target), duration, [=, fn = std::move(onUpdate)](float e, bool exact) {
    // exact comes with e at 0 or 1 and picks an end point directly, since interpolation could
    // round the last value. The other overloads work alike.
    if (fn) fn(exact ? (e > 0.5f ? to : from) : Lerp(from, to, e));
  });
}

TweenRef Tweener::Value(TweenTarget target, Vector2 from, Vector2 to, float duration,
                        std::function<void(Vector2)> onUpdate) {
  return Add(std::move(target), duration, [=, fn = std::move(onUpdate)](float e, bool exact) {
    if (fn) fn(exact ? (e > 0.5f ? to : from) : Vector2::Lerp(from, to, e));
  });
}

TweenRef Tweener::Value(TweenTarget target, Vector3 from, Vector3 to, float duration,
                        std::function<void(Vector3)> onUpdate) {
  return Add(std::move(target), duration, [=, fn = std::move(onUpdate)](float e, bool exact) {
    if (fn) fn(exact ? (e > 0.5f ? to : from) : Vector3::Lerp(from, to, e));
  });
}

TweenRef Tweener::Value(TweenTarget target, Color from, Color to, float duration,
                        std::function<void(Color)> onUpdate) {
  return Add(std::move(target), duration, [=, fn = std::move(onUpdate)](float e, bool exact) {
    if (fn) fn(exact ? (e > 0.5f ? to : from) : Color::Lerp(from, to, e));
  });
}

Tweener::Tween* Tweener::Find(std::uint64_t id) {
  for (auto& t : _tweens) {
    // Dead tweens stay stored until Update ends, so they must be skipped here.
    if (t->id == id && !t->dead) return t.get();
  }
  return nullptr;
}

void Tweener::Cancel(TweenTarget target) {
  for (auto& t : _tweens) {
    // A null key matches nothing; otherwise tweens without a target would all be cancelled
    // together.
    if (t->target.key == target.key && target.key) t->dead = true;
  }
}

void Tweener::Cancel(std::uint64_t id) {
  if (Tween* t = Find(id)) t->dead = true;
}

void Tweener::CancelAll() {
  for (auto& t : _tweens) t->dead = true;
}

bool Tweener::IsTweening(TweenTarget target) const {
  return std::any_of(_tweens.begin(), _tweens.end(), [&](auto& t) {
    return !t->dead && target.key && t->target.key == target.key &&
           (!t->target.life || t->target.life->alive);
  });
}

std::size_t Tweener::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](auto& t) { return !t->dead; }));
}

void Tweener::Update(float deltaTime, float unscaledDeltaTime) {
  // Tweens started by callbacks during this update begin with the next one.
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Indexed because a callback may grow the vector; the reference stays valid since each Tween
    // is held by its own pointer.
    Tween& t = *_tweens[i];
    if (t.dead) continue;
    if (t.target.life && !t.target.life->alive) {
      t.dead = true;
      continue;
    }
    if (!Step(t, t.ignoreTimeScale ? unscaledDeltaTime : deltaTime)) t.dead = true;
  }
  std::erase_if(_tweens, [](auto& t) { return t->dead; });
}

bool Tweener::Step(Tween& t, float dt) {
  t.elapsed += std::max(0.0f, dt);
  if (t.elapsed < t.delay) return true;
  if (!t.started) {
    t.started = true;
    if (t.onStart) t.onStart();
    if (t.dead) return false;
  }
  // Time past the delay carries over: delay 0.5 and elapsed 0.6 start the run at 0.1.
  const float run = t.elapsed - t.delay;
  const float period = t.loop == LoopType::PingPong ? 2 * t.duration : t.duration;
  // A zero period counts as infinitely many cycles, so a tween with finite loops completes on its
  // first step after the delay.
  const float cycles = period > 0 ? run / period : INFINITY;
  const bool finite = t.loops > 0;
  if (finite && cycles >= t.loops) {
    // The last value of a ping-pong is its start, of the others the end.
    t.apply(t.loop == LoopType::PingPong ? 0.0f : 1.0f, true);
    // apply may have cancelled this tween, and a cancelled one gets no onComplete.
    if (t.dead) return false;
    t.dead = true;  // complete callbacks may start a new tween on the same target
    if (t.onComplete) t.onComplete();
    return false;
  }
  float phase = cycles - std::floor(cycles);
  if (t.loop == LoopType::PingPong) {
    // With duration 2 the period is 4: a run of 3 gives phase 0.75, doubled to 1.5, then folded
    // back to 0.5.
    phase *= 2;
    if (phase > 1) phase = 2 - phase;
  }
  t.apply(Evaluate(t.ease, phase), false);
  return true;
}

}  // namespace platform
