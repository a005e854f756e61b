/*
 * Gives a component its timed work: methods called by name after a delay, unnamed delayed
 * functions, and coroutine routines. Timers go through the runtime's scheduler and are listed in
 * _timers, while routines are listed in _routines and stopped through cancellation tokens. Named
 * timers belong to CancelInvoke, and unnamed ones are stopped together with the routines. New work
 * is accepted only while CanRunTimedWork holds, and the destructor drops whatever is left.
 */
#include "platform/scene/Component.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneManager.h"

namespace platform {

namespace {
// Keeps a repeat rate above 0, which ScheduleTimer takes to mean run once.
constexpr double kMinimumRepeatRate = 0.001;
}

// Shared by the list and the running coroutine, so taking it off the list doesn't destroy a body
// that is still in use.
struct Component::Routine {
  std::uint64_t id;
  std::string name;
  CancellationTokenSource cts;
  RoutineBody body;  // kept alive while its coroutine runs: lambda captures live here
};

Component::~Component() {
  // Cleared first, so code that runs while the work is dropped can't schedule more.
  _life->alive = false;
  DropTimedWork();
}

const std::string& Component::name() const {
  static const std::string kNone;
  return _object ? _object->name() : kNone;
}

// Records the flag even on an inactive object, but tells the manager only when the object is
// active in the hierarchy.
void Component::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  if (!_object || !_object->activeInHierarchy() || !_life->alive) return;
  if (enabled) {
    _object->manager().ActivateComponent(*this);
  } else {
    _object->manager().DeactivateComponent(*this);
  }
}

// Replaces any method of the same name. Timers look the name up when they fire, so calls already
// pending run the new one.
void Component::DefineMethod(std::string name, std::function<void()> method) {
  _methods[std::move(name)] = std::move(method);
}

void Component::CallMethod(const std::string& method) {
  auto it = _methods.find(method);
  if (it == _methods.end()) {
    Log::Warning("Invoke: '" + name() + "' has no method '" + method + "'");
    return;
  }
  auto fn = it->second;  // the method may redefine itself while it runs
  fn();
}

// Adds a timer, or rearms the one with this key. The key stays the same across repeats while the
// scheduler id changes each time. The callback holds a plain this, so a pending timer must stay in
// _timers for the destructor to cancel it.
void Component::ScheduleTimer(std::uint64_t key, const std::string& method, double delay,
                              std::function<void()> fn, double repeatRate) {
  if (!CanRunTimedWork()) return;
  // Kept so that cancelling goes to the scheduler that issued the ids.
  _scheduler = &Runtime::Current().scheduler;
  auto fire = [this, key, method, fn = std::move(fn), repeatRate]() mutable {
    // Rearms before the call, so fn can cancel its own next run. With delay 2 and rate 0.5 it
    // first runs after 2 seconds, then waits 0.5 before each repeat.
    if (repeatRate > 0) {
      ScheduleTimer(key, method, repeatRate, fn, repeatRate);
    }
    // A single timer leaves the list before fn runs, so IsInvoking no longer counts it there and
    // fn can schedule the same name anew.
    RemoveTimerIfOnce(key, repeatRate);
    fn();
  };
  Scheduler::Id id = _scheduler->After(delay, std::move(fire), TimeBase::Scaled);
  auto it = std::find_if(_timers.begin(), _timers.end(), [key](auto& t) { return t.key == key; });
  if (it != _timers.end()) {
    it->id = id;
  } else {
    _timers.push_back({key, method, id});
  }
}

void Component::RemoveTimerIfOnce(std::uint64_t key, double repeatRate) {
  if (repeatRate > 0) return;
  std::erase_if(_timers, [key](auto& t) { return t.key == key; });
}

void Component::Invoke(const std::string& method, double delay) {
  ScheduleTimer(
      _nextKey++, method, delay, [this, method] { CallMethod(method); }, 0);
}

// Two pending calls under one name both run the function given last.
void Component::Invoke(const std::string& method, double delay, std::function<void()> fn) {
  DefineMethod(method, std::move(fn));
  Invoke(method, delay);
}

void Component::InvokeRepeating(const std::string& method, double delay, double rate) {
  ScheduleTimer(
      _nextKey++, method, delay, [this, method] { CallMethod(method); },
      std::max(rate, kMinimumRepeatRate));
}

// The empty method name marks the timer as one for StopAllRoutines; CancelInvoke and IsInvoking
// pass it over.
void Component::InvokeDelayed(double delay, std::function<void()> fn) {
  if (!fn) return;
  ScheduleTimer(_nextKey++, {}, delay, std::move(fn), 0);
}

void Component::CancelInvoke() {
  std::erase_if(_timers, [this](const Timer& t) {
    if (t.method.empty()) return false;
    // _scheduler is set here, since ScheduleTimer assigns it before it adds an entry.
    _scheduler->Cancel(t.id);
    return true;
  });
}

void Component::CancelInvoke(const std::string& method) {
  // An empty name would match the unnamed timers of InvokeDelayed.
  if (method.empty()) return;
  std::erase_if(_timers, [&](const Timer& t) {
    if (t.method != method) return false;
    _scheduler->Cancel(t.id);
    return true;
  });
}

bool Component::IsInvoking() const {
  return std::any_of(_timers.begin(), _timers.end(), [](auto& t) { return !t.method.empty(); });
}

bool Component::IsInvoking(const std::string& method) const {
  return !method.empty() &&
         std::any_of(_timers.begin(), _timers.end(), [&](auto& t) { return t.method == method; });
}

RoutineHandle Component::StartRoutine(std::string name, RoutineBody body) {
  if (!CanRunTimedWork() || !body) return {};
  auto routine = std::make_shared<Routine>();
  routine->id = _nextKey++;
  routine->name = std::move(name);
  routine->body = std::move(body);
  // Listed before it starts, so that its first stretch can already find, stop or unlist it.
  _routines.push_back(routine);
  RoutineHandle handle{routine->id};
  // The routine runs at once up to its first wait; it may even finish (and unlist itself) here.
  RunRoutine(routine, Handle<Component>(this)).Detach();
  return handle;
}

// Takes a handle because the component may be destroyed while the body waits. Cancellation counts
// as a normal end; other exceptions are held until the routine is unlisted, then thrown on.
Task<> Component::RunRoutine(std::shared_ptr<Routine> routine, Handle<Component> owner) {
  std::exception_ptr failure;
  try {
    co_await routine->body(routine->cts.Token());
  } catch (const TaskCanceled&) {
  } catch (...) {
    failure = std::current_exception();
  }
  if (Component* c = owner.get()) {
    std::erase_if(c->_routines, [&](auto& r) { return r->id == routine->id; });
  }
  if (failure) std::rethrow_exception(failure);
}

void Component::StopRoutine(const std::string& name) {
  if (name.empty()) return;
  // Loops over a copy, since a cancelled routine that finishes takes itself off _routines.
  for (auto& r : std::vector(_routines)) {
    if (r->name == name) r->cts.Cancel();
  }
  // Unlists at once, so IsRoutineRunning is false even if the body is still winding down.
  std::erase_if(_routines, [&](auto& r) { return r->name == name; });
}

void Component::StopRoutine(RoutineHandle handle) {
  for (auto& r : std::vector(_routines)) {
    if (r->id == handle.id) r->cts.Cancel();
  }
  std::erase_if(_routines, [&](auto& r) { return r->id == handle.id; });
}

void Component::StopAllRoutines() {
  // Moved out first, so routines that end during the loop can't disturb it.
  auto routines = std::move(_routines);
  _routines.clear();
  for (auto& r : routines) r->cts.Cancel();
  std::erase_if(_timers, [this](const Timer& t) {
    if (!t.method.empty()) return false;
    _scheduler->Cancel(t.id);
    return true;
  });
}

bool Component::IsRoutineRunning(const std::string& name) const {
  return !name.empty() &&
         std::any_of(_routines.begin(), _routines.end(), [&](auto& r) { return r->name == name; });
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return std::any_of(_routines.begin(), _routines.end(),
                     [&](auto& r) { return r->id == handle.id; });
}

// When this is false, ScheduleTimer does nothing and StartRoutine returns an empty handle.
bool Component::CanRunTimedWork() const {
  // Awake counts: an enabled component on an active object may schedule work there already.
  return _life->alive && _enabled && _object && _object->activeInHierarchy() &&
         (_running || _awoken);
}

// Both calls are needed: the first cancels routines and unnamed timers, the second the named ones.
void Component::DropTimedWork() {
  StopAllRoutines();
  CancelInvoke();
}

}  // namespace platform
