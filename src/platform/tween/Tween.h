#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/math/Vector.h"
#include "platform/scene/FrameLoop.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class LoopType {
  Once,      // play one cycle, then complete
  Restart,   // jump back to the start after each cycle
  PingPong,  // play forward, then backward; one cycle is there and back
};

// What a tween animates, for killing by target. A scene object (or a component, meaning its
// object) also ends its tweens when it dies: they stop without any callback.
struct TweenTarget {
  const void* key = nullptr;
  std::shared_ptr<const Liveness> life;
  TweenTarget() = default;
  TweenTarget(const SceneObject* o);  // NOLINT: any object is a target
  TweenTarget(const Component* c);    // NOLINT
  static TweenTarget Key(const void* key) {
    TweenTarget t;
    t.key = key;
    return t;
  }
};

class Tweener;

// Fluent settings of one running tween; harmless once the tween has ended.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(Tweener* owner, std::uint64_t id) : _owner(owner), _id(id) {}

  TweenRef& SetEase(Ease ease);
  TweenRef& SetDelay(float seconds);
  // count cycles (-1: forever); Once ignores count.
  TweenRef& SetLoops(LoopType type, int count = -1);
  TweenRef& SetIgnoreTimeScale(bool ignore = true);
  // Runs on the first update that animates (after the delay).
  TweenRef& OnStart(std::function<void()> fn);
  TweenRef& OnComplete(std::function<void()> fn);

  std::uint64_t id() const { return _id; }
  bool IsActive() const;
  void Cancel();

 private:
  Tweener* _owner = nullptr;
  std::uint64_t _id = 0;
};

// Runs value tweens each frame on the frame loop's update phase, in game time unless a tween
// ignores the time scale. One per program, installed as Current() for the game's helpers.
class Tweener {
 public:
  explicit Tweener(FrameLoop& loop);
  // Not attached to a frame loop: advanced only by Update (and not installed as Current).
  Tweener() = default;
  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;
  // The installed one; without one (a test without tweens, or a teardown after it went) an inert
  // tweener whose tweens never advance, so callers need no checks.
  static Tweener& Current();
  static Tweener* TryCurrent();

  // onUpdate receives the eased value each frame; the last one is exactly `to`.
  TweenRef Value(TweenTarget target, float from, float to, float duration,
                 std::function<void(float)> onUpdate);
  TweenRef Value(TweenTarget target, Vector2 from, Vector2 to, float duration,
                 std::function<void(Vector2)> onUpdate);
  TweenRef Value(TweenTarget target, Vector3 from, Vector3 to, float duration,
                 std::function<void(Vector3)> onUpdate);
  TweenRef Value(TweenTarget target, Color from, Color to, float duration,
                 std::function<void(Color)> onUpdate);

  // Ends every tween of the target without completing it (no complete callback).
  void Cancel(TweenTarget target);
  void Cancel(std::uint64_t id);
  void CancelAll();
  bool IsTweening(TweenTarget target) const;
  std::size_t activeCount() const;

  // Advances every tween by the given times (the frame loop calls it with the clock's deltas).
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  friend class TweenRef;
  // Writes the value at eased progress e; exact: e is an end point, write it without rounding.
  using Apply = std::function<void(float e, bool exact)>;
  struct Tween {
    std::uint64_t id;
    TweenTarget target;
    float duration;
    Apply apply;
    Ease ease = kDefaultEase;
    float delay = 0;
    LoopType loop = LoopType::Once;
    int loops = 1;
    bool ignoreTimeScale = false;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    float elapsed = 0;
    int cyclesDone = 0;
    bool started = false;
    bool dead = false;
  };
  TweenRef Add(TweenTarget target, float duration, Apply apply);
  Tween* Find(std::uint64_t id);
  bool Step(Tween& t, float dt);  // false once it has ended

  std::vector<std::unique_ptr<Tween>> _tweens;
  std::uint64_t _nextId = 1;
  Subscription _frame;
  Tweener* _previous = nullptr;
  bool _inert = false;  // the stand-in of Current(): keeps nothing
};

}  // namespace platform
