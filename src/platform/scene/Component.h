#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Cancellation.h"
#include "platform/Scheduler.h"
#include "platform/Task.h"
#include "platform/scene/Handle.h"

namespace platform {

class SceneObject;
class SceneManager;

// Identifies one running routine, so that a starter can stop exactly the one it started.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A routine body: a coroutine that takes the token of its routine and passes it to every wait
// (WaitForSeconds, NextFrame), so that stopping the routine ends it at its current wait.
using RoutineBody = std::function<Task<>(CancellationToken)>;

// Behaviour attached to a SceneObject. The engine calls the lifecycle hooks below; delayed calls,
// delayed closures and routines belong to the component and are dropped silently as soon as it
// is disabled, its object deactivated, or either destroyed. All of it runs on the main thread and
// follows scaled game time.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* sceneObject() const { return _object; }
  const std::string& name() const;
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, and its OnEnable has run.
  bool isActiveAndEnabled() const { return _running; }
  template <class T>
  T* GetComponent() const;

  // Delayed calls by name. A name refers to a method the component defined with DefineMethod
  // (or passed along with the call); an unknown name is logged and ignored.
  void DefineMethod(std::string name, std::function<void()> method);
  void Invoke(const std::string& method, double delay);
  void Invoke(const std::string& method, double delay, std::function<void()> fn);
  // First call after `delay`, then every `rate` seconds (at least 1 ms, so that a zero rate
  // cannot stall the frame).
  void InvokeRepeating(const std::string& method, double delay, double rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& method) const;

  // Runs fn after `delay` seconds unless the component is disabled or destroyed first.
  void InvokeDelayed(double delay, std::function<void()> fn);

  // Stepwise routines. Returns an empty handle (and runs nothing) when the component is
  // disabled or its object inactive; from Awake on, an enabled component may start them.
  RoutineHandle StartRoutine(std::string name, RoutineBody body);
  RoutineHandle StartRoutine(RoutineBody body) { return StartRoutine({}, std::move(body)); }
  void StopRoutine(const std::string& name);
  void StopRoutine(RoutineHandle handle);
  // Stops routines and delayed closures; delayed calls by name stay (CancelInvoke ends those).
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;
  bool IsRoutineRunning(RoutineHandle handle) const;

  const std::shared_ptr<Liveness>& liveness() const { return _life; }

 protected:
  // Once, when the object is first active (for objects built by a scene factory: after the
  // factory has finished, so fields it sets are visible here).
  virtual void Awake() {}
  virtual void OnEnable() {}
  // Once, before the first Update.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  // Only for components whose Awake ran.
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class SceneObject;
  friend class SceneManager;
  struct Timer {
    std::uint64_t key;
    std::string method;  // empty for a delayed closure
    Scheduler::Id id;
  };
  struct Routine;

  void ScheduleTimer(std::uint64_t key, const std::string& method, double delay,
                     std::function<void()> fn, double repeatRate);
  void RemoveTimerIfOnce(std::uint64_t key, double repeatRate);
  void CallMethod(const std::string& method);
  void DropTimedWork();
  bool CanRunTimedWork() const;
  static Task<> RunRoutine(std::shared_ptr<Routine> routine, Handle<Component> owner);

  SceneObject* _object = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _running = false;
  bool _started = false;
  bool _startQueued = false;
  std::size_t _updateSlot = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::function<void()>> _methods;
  std::vector<Timer> _timers;
  std::vector<std::shared_ptr<Routine>> _routines;
  std::uint64_t _nextKey = 1;
  Scheduler* _scheduler = nullptr;
  std::shared_ptr<Liveness> _life = std::make_shared<Liveness>();
};

// Awaited inside a routine: game time (stops while the time scale is 0) or real time.
inline Delay WaitForSeconds(double seconds, CancellationToken token) {
  return Delay(seconds, std::move(token), TimeBase::Scaled);
}
inline Delay WaitForSecondsRealtime(double seconds, CancellationToken token) {
  return Delay(seconds, std::move(token), TimeBase::Unscaled);
}

// Awaited inside a routine: resumes in the update phase of the next frame.
class NextFrame {
 public:
  explicit NextFrame(CancellationToken token = {}) : _token(std::move(token)) {}
  bool await_ready() const noexcept { return _token.IsCancellationRequested(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume();

 private:
  friend class SceneManager;
  CancellationToken _token;
  CancellationRegistration _registration;
  bool _cancelled = false;
};

}  // namespace platform

// Component::GetComponent is defined there, once SceneObject is complete.
#include "platform/scene/SceneObject.h"
