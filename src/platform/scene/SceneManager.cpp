/*
 * Owns the loaded scenes and their object trees and drives the lifecycle of the components in
 * them. Activation wakes a component, gives it a slot in the update list and queues its Start; the
 * frame loop then runs starts, updates, frame waits and late updates from those lists. Destruction
 * has two stages: liveness is switched off at once, so handles read null, while the memory is kept
 * until CollectDestroyed. User callbacks can change nearly any list in mid-walk, which is why the
 * code loops by index, moves lists into locals and keeps handles instead of pointers.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {

namespace {
SceneManager* g_current = nullptr;
// Marks a component without a place in _updating; equals the initial value of
// Component::_updateSlot.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}  // namespace

SceneManager::SceneManager() : _persistent(std::make_unique<Scene>(kPersistentSceneName)) {
  _persistent->_loaded = true;
}

SceneManager::~SceneManager() {
  Shutdown();
}

SceneManager& SceneManager::Current() {
  if (!g_current) {
    Log::Error("no SceneManager installed");
    std::abort();
  }
  return *g_current;
}

SceneManager* SceneManager::TryCurrent() {
  return g_current;
}

SceneManager* SceneManager::Install(SceneManager* manager) {
  // The previous manager is returned and not deleted, so a caller can put it back later.
  return std::exchange(g_current, manager);
}

long SceneManager::FrameCount() const {
  Runtime* rt = Runtime::TryCurrent();
  // Without a runtime the frame number stays 0, so neither queued scene operations nor frame waits
  // come due.
  return rt ? rt->clock.frameCount() : 0;
}

// --- scenes -------------------------------------------------------------------------------

void SceneManager::RegisterScene(std::string name, SceneFactory factory) {
  _factories[std::move(name)] = std::move(factory);
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  // The persistent scene is not in this list, so it cannot be found, or unloaded, by name.
  for (auto& s : _scenes) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
  if (scene && scene != _persistent.get()) _active = scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  // Looked up before anything is unloaded, so an unknown name leaves the loaded scenes as they
  // are.
  auto factory = _factories.find(name);
  if (factory == _factories.end()) {
    Log::Error("LoadScene: no scene named '" + name + "'");
    return nullptr;
  }
  if (mode == LoadSceneMode::Single) {
    while (!_scenes.empty()) UnloadScene(_scenes.back().get());
  }
  _scenes.push_back(std::make_unique<Scene>(name));
  Scene* scene = _scenes.back().get();
  if (mode == LoadSceneMode::Single || !_active) _active = scene;
  // Roots created by the factory go to the scene being built. The outer value is kept because a
  // factory may itself load another scene.
  Scene* outer = std::exchange(_building, scene);
  BeginBatch();
  factory->second(*scene);
  _building = outer;
  // Set before EndBatch, so that an Awake run from there already sees its scene as loaded.
  scene->_loaded = true;
  EndBatch();
  sceneLoaded.Invoke(*scene, mode);
  return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
  if (!scene || scene == _persistent.get() || !GetSceneByName(scene->name())) return;
  // Roots may be destroyed by other roots' callbacks: always take the current first one.
  while (!scene->_roots.empty()) Destroy(scene->_roots.front().get());
  scene->_loaded = false;
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == scene; });
  // Taken off the list first: handlers of sceneUnloaded can still read the scene, but a lookup no
  // longer returns it. It is freed on return.
  std::unique_ptr<Scene> owned = std::move(*it);
  _scenes.erase(it);
  if (_active == scene) _active = _scenes.empty() ? nullptr : _scenes.front().get();
  sceneUnloaded.Invoke(*owned);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode,
                                                             std::function<void()> onComplete) {
  if (!HasScene(name)) {
    Log::Error("LoadSceneAsync: no scene named '" + name + "'");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back({true, name, mode, FrameCount(), op, std::move(onComplete)});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name,
                                                               std::function<void()> onComplete) {
  if (!GetSceneByName(name)) {
    Log::Warning("UnloadSceneAsync: scene '" + name + "' is not loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back(
      {false, name, LoadSceneMode::Additive, FrameCount(), op, std::move(onComplete)});
  return op;
}

void SceneManager::RunPendingOperations() {
  const long frame = FrameCount();
  // Requests made while these complete wait for a later frame, like every request.
  std::vector<Pending> due;
  std::erase_if(_pending, [&](Pending& p) {
    // A request made in frame 10 stays queued for the rest of frame 10 and completes in frame 11.
    if (p.requestedFrame >= frame) return false;
    due.push_back(std::move(p));
    return true;
  });
  for (auto& p : due) Complete(p);
}

void SceneManager::Complete(Pending& p) {
  if (p.load) {
    LoadScene(p.name, p.mode);
  } else {
    // Looked up again, as the scene may have been unloaded since the request; UnloadScene ignores
    // null, and the operation still finishes.
    UnloadScene(GetSceneByName(p.name));
  }
  // Set before the callbacks, so that both of them see a finished operation.
  p.op->_done = true;
  if (p.onComplete) p.onComplete();
  p.op->completed.Invoke();
}

// --- objects ------------------------------------------------------------------------------

Scene& SceneManager::EnsureActiveScene() {
  // An object created while no scene is active still needs an owner, so an unnamed scene is made.
  // A later Additive load leaves it active; a Single load unloads it with the rest.
  if (!_active) {
    _scenes.push_back(std::make_unique<Scene>(""));
    _active = _scenes.back().get();
    _active->_loaded = true;
  }
  return *_active;
}

Scene* SceneManager::TargetSceneForRoots() {
  return _building ? _building : &EnsureActiveScene();
}

SceneObject* SceneManager::CreateObject(std::string name, SceneObject* parent) {
  // A destroyed parent counts as none: the new object becomes a root.
  if (parent && parent->isDestroyed()) parent = nullptr;
  std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name)));
  SceneObject* o = owned.get();
  o->_parent = parent;
  o->_activeInHierarchy = parent ? parent->_activeInHierarchy : true;
  if (parent) {
    o->_scene = parent->_scene;
    parent->_children.push_back(std::move(owned));
  } else {
    o->_scene = TargetSceneForRoots();
    o->_scene->_roots.push_back(std::move(owned));
  }
  return o;
}

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
  if (!object || object->isDestroyed()) return;
  while (object->_parent) object = object->_parent;
  // By now `object` is the topmost ancestor. Scenes own only roots, so the whole tree moves,
  // siblings of the object passed in included.
  if (object->_scene == _persistent.get()) return;
  auto& roots = object->_scene->_roots;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == object; });
  auto owned = std::move(*it);
  roots.erase(it);
  object->SetSceneRecursive(_persistent.get());
  _persistent->_roots.push_back(std::move(owned));
}

void SceneManager::Destroy(SceneObject* object) {
  if (!object || object->isDestroyed() || object->_destroying) return;
  // Marked first, so that a callback destroying part of this tree again is a no-op.
  MarkDestroying(*object);
  // Deactivated before DestroyTree, so that these OnDisable callbacks run while handles still see
  // the object as alive.
  if (object->_activeInHierarchy) DeactivateObjectTree(*object);
  DestroyTree(*object);
  auto& list = object->Siblings();
  // Searched for only now, because the callbacks above may have changed the sibling list.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == object; });
  if (it != list.end()) {
    Bury(std::move(*it));
    list.erase(it);
  }
}

void SceneManager::MarkDestroying(SceneObject& o) {
  o._destroying = true;
  for (auto& child : o._children) MarkDestroying(*child);
}

void SceneManager::DestroyTree(SceneObject& o) {
  // Children go before the object's own components, so a parent's OnDestroy finds its children
  // already dead. Indexing stays valid if a callback adds an entry and the vector reallocates.
  for (std::size_t i = 0; i < o._children.size(); ++i) DestroyTree(*o._children[i]);
  for (std::size_t i = 0; i < o._components.size(); ++i) DestroyComponent(*o._components[i]);
  o._life->alive = false;
}

void SceneManager::DestroyComponent(Component& c) {
  if (!c._life->alive) return;
  DeactivateComponent(c);
  // Needed besides the drop in DeactivateComponent, which returns early for a component that is
  // not running.
  c.DropTimedWork();
  if (c._awoken) c.OnDestroy();
  c.DropTimedWork();  // OnDestroy may have scheduled more
  c._life->alive = false;
}

void SceneManager::Destroy(Component* component) {
  if (!component || !component->_life->alive) return;
  SceneObject* o = component->_object;
  DestroyComponent(*component);
  // Erasing here would also shift the list that DestroyTree may be walking by index.
  if (!o || o->_destroying) return;  // goes with its object
  auto& list = o->_components;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
  if (it != list.end()) {
    Bury(std::move(*it));
    list.erase(it);
  }
}

void SceneManager::CollectDestroyed() {
  // Destructors of dead objects may not create more, but guard against it anyway.
  while (!_graveyard.empty() || !_deadComponents.empty()) {
    // The locals are destroyed at the end of each round, components before objects. Whatever their
    // destructors add to the member lists is picked up by the next round.
    auto objects = std::move(_graveyard);
    auto components = std::move(_deadComponents);
    _graveyard.clear();
    _deadComponents.clear();
  }
}

SceneObject* SceneManager::Find(std::string_view name) const {
  SceneObject* found = nullptr;
  ForEachActiveObject([&](SceneObject& o) {
    if (o.name() == name) found = &o;
    return found == nullptr;
  });
  return found;
}

SceneObject* SceneManager::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachActiveObject([&](SceneObject& o) {
    if (o.CompareTag(tag)) found = &o;
    return found == nullptr;
  });
  return found;
}

// Visits parents before children, loaded scenes in list order and the persistent scene last. `fn`
// returns false to stop the whole walk; it must not add or remove objects, because the lists are
// walked by iterator.
void SceneManager::ForEachActiveObject(const std::function<bool(SceneObject&)>& fn) const {
  std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
    // Returning true skips this object with everything below it but lets the walk go on to its
    // siblings.
    if (!o._activeInHierarchy || o.isDestroyed()) return true;
    if (!fn(o)) return false;
    for (auto& child : o._children) {
      if (!walk(*child)) return false;
    }
    return true;
  };
  auto walkScene = [&](const Scene& s) {
    for (auto& r : s._roots) {
      if (!walk(*r)) return false;
    }
    return true;
  };
  for (auto& s : _scenes) {
    if (!walkScene(*s)) return;
  }
  walkScene(*_persistent);
}

// --- lifecycle ----------------------------------------------------------------------------

void SceneManager::EndBatch() {
  // Only the outermost batch wakes components. A scene loaded inside another's factory takes the
  // depth from 2 to 1, so its components wait for the outer scene to finish.
  if (--_batchDepth > 0) return;
  auto waiting = std::move(_awaitingBatch);
  _awaitingBatch.clear();
  for (auto& h : waiting) {
    Component* c = h.get();
    // The factory may have destroyed the component or deactivated its object; an inactive one is
    // left for a later activation.
    if (c && c->_object->_activeInHierarchy) ActivateComponent(*c);
  }
}

void SceneManager::ActivateComponent(Component& c) {
  if (!c._awoken) {
    // Set before the call, so that an activation triggered inside Awake does not run Awake again.
    // `_enabled` is tested only afterwards, so a disabled component on an active object still
    // wakes.
    c._awoken = true;
    c.Awake();
  }
  // Awake may have disabled or destroyed it, or deactivated its object.
  if (c._running || !c._enabled || !c._life->alive || !c._object->_activeInHierarchy) return;
  // All bookkeeping is complete before OnEnable, so a component that disables itself there is
  // taken out again correctly.
  c._running = true;
  c._updateSlot = _updating.size();
  _updating.push_back(&c);
  // Disabling and enabling again before the first frame must not queue Start twice.
  if (!c._started && !c._startQueued) {
    c._startQueued = true;
    _startQueue.emplace_back(&c);
  }
  c.OnEnable();
}

void SceneManager::DeactivateComponent(Component& c) {
  if (!c._running) return;
  // Cleared before OnDisable, so that a nested deactivation returns at once and OnDisable runs
  // once per OnEnable.
  c._running = false;
  if (c._updateSlot != kNoSlot) {
    // Emptied rather than erased, so running loops and other slots keep their indices. With A, B,
    // C in slots 0 to 2, removing B leaves C at 2 until LateUpdateComponents closes the gap and
    // gives it slot 1.
    _updating[c._updateSlot] = nullptr;
    _updatingHasHoles = true;
    c._updateSlot = kNoSlot;
  }
  c.DropTimedWork();
  c.OnDisable();
  c.DropTimedWork();  // work OnDisable started would never be stopped otherwise
}

void SceneManager::ActivateObjectTree(SceneObject& o) {
  o._activeInHierarchy = true;
  // The flag is tested at each step because a callback may deactivate this object again; the rest
  // then stays inactive.
  for (std::size_t i = 0; i < o._components.size() && o._activeInHierarchy; ++i) {
    if (_batchDepth > 0) {
      _awaitingBatch.emplace_back(o._components[i].get());
    } else {
      ActivateComponent(*o._components[i]);
    }
  }
  for (std::size_t i = 0; i < o._children.size() && o._activeInHierarchy; ++i) {
    o._children[i]->RefreshActive(true);
  }
}

void SceneManager::DeactivateObjectTree(SceneObject& o) {
  // Cleared first, so that a component enabled from an OnDisable below fails the check in
  // ActivateComponent.
  o._activeInHierarchy = false;
  for (std::size_t i = 0; i < o._components.size(); ++i) DeactivateComponent(*o._components[i]);
  for (std::size_t i = 0; i < o._children.size(); ++i) o._children[i]->RefreshActive(false);
}

void SceneManager::RunStarts() {
  // Components queued by a Start land in the fresh list and get their own Start next frame.
  auto queue = std::move(_startQueue);
  _startQueue.clear();
  for (auto& h : queue) {
    Component* c = h.get();
    if (!c) continue;
    // Cleared even if Start does not run now, so that the next enable can queue the component
    // again.
    c->_startQueued = false;
    if (c->_running && !c->_started) {
      c->_started = true;
      c->Start();
    } else if (!c->_started && !c->_startQueued) {
      // Disabled before its first frame: Start waits for the next enable.
    }
  }
}

void SceneManager::UpdateComponents() {
  // Components activated during the pass are appended beyond `count` and are not visited by it.
  const std::size_t count = _updating.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = _updating[i];
    // A component enabled after RunStarts has had no Start yet, so its first Update waits for the
    // next frame.
    if (c && c->_started) c->Update();
  }
}

void SceneManager::LateUpdateComponents() {
  const std::size_t count = _updating.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = _updating[i];
    if (c && c->_started) c->LateUpdate();
  }
  if (!_updatingHasHoles) return;
  std::erase(_updating, nullptr);
  for (std::size_t i = 0; i < _updating.size(); ++i) _updating[i]->_updateSlot = i;
  _updatingHasHoles = false;
}

void SceneManager::Broadcast(const std::function<void(Component&)>& fn) {
  // Handles are copied first because `fn` may disable or destroy other components; those are then
  // skipped.
  std::vector<Handle<Component>> targets;
  targets.reserve(_updating.size());
  for (Component* c : _updating) {
    if (c) targets.emplace_back(c);
  }
  for (auto& h : targets) {
    if (Component* c = h.get(); c && c->_running) fn(*c);
  }
}

void SceneManager::SetApplicationPaused(bool paused) {
  if (_app.paused == paused) return;
  _app.paused = paused;
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void SceneManager::SetApplicationFocused(bool focused) {
  if (_app.focused == focused) return;
  _app.focused = focused;
  Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void SceneManager::Shutdown() {
  // With nothing left there is nobody to tell, so the destructor can repeat an earlier Shutdown.
  // Quit callbacks run while the scenes are still whole.
  if (!_scenes.empty() || _persistent->rootCount() > 0) {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
  }
  _pending.clear();
  while (!_scenes.empty()) UnloadScene(_scenes.back().get());
  while (!_persistent->_roots.empty()) Destroy(_persistent->_roots.front().get());
  ResumeFrameWaitersCancelled();
  // Last, because routines unwinding in the step before may still refer to objects that are
  // destroyed but not yet freed.
  CollectDestroyed();
}

// --- next-frame waits ---------------------------------------------------------------------

std::uint64_t SceneManager::AddFrameWaiter(std::coroutine_handle<> h, NextFrame* awaiter) {
  std::uint64_t seq = _nextWaiter++;
  _frameWaiters.emplace(seq, FrameWaiter{h, awaiter, FrameCount()});
  return seq;
}

bool SceneManager::RemoveFrameWaiter(std::uint64_t seq) {
  // Whoever removes the entry resumes the coroutine; false means another path got there first.
  return _frameWaiters.erase(seq) != 0;
}

void SceneManager::ResumeFrameWaiters() {
  // Waits begun in this frame (also by the routines resumed here) go on to the next one.
  const long frame = FrameCount();
  // Relies on the oldest wait coming first. A wait begun in frame 7 resumes in frame 8; one begun
  // during that pass carries 8 and ends the loop.
  while (!_frameWaiters.empty() && _frameWaiters.begin()->second.frame < frame) {
    auto handle = _frameWaiters.begin()->second.handle;
    // Erased before resuming, since the coroutine may add waits, and a cancellation arriving
    // meanwhile must find no entry.
    _frameWaiters.erase(_frameWaiters.begin());
    handle.resume();
  }
}

void SceneManager::ResumeFrameWaitersCancelled() {
  // Repeated: an unwinding routine may wait again on its way out.
  for (int round = 0; round < 64 && !_frameWaiters.empty(); ++round) {
    auto waiters = std::move(_frameWaiters);
    _frameWaiters.clear();
    for (auto& [seq, w] : waiters) {
      // Makes await_resume throw TaskCanceled, which unwinds the routine. A routine that catches
      // this and keeps waiting is given up after 64 rounds.
      w.awaiter->_cancelled = true;
      w.handle.resume();
    }
  }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) {
  SceneManager& manager = SceneManager::Current();
  // Added before the token is registered, because the callback needs `seq` to claim the wait.
  std::uint64_t seq = manager.AddFrameWaiter(h, this);
  if (_token.CanBeCanceled()) {
    _registration = _token.Register([this, &manager, h, seq] {
      if (!manager.RemoveFrameWaiter(seq)) return;  // already resumed
      _cancelled = true;
      // Resumed from the scheduler, never from inside the Cancel() call that got here.
      Runtime::Current().scheduler.After(
          0, [h] { h.resume(); }, TimeBase::Unscaled, [h] { h.resume(); });
    });
  }
}

void NextFrame::await_resume() {
  // Drops the callback, which holds `this`, before the awaiter goes away. The token is tested too,
  // because an already cancelled one skips suspension and arrives here with `_cancelled` still
  // false.
  _registration.Reset();
  if (_cancelled || _token.IsCancellationRequested()) throw TaskCanceled();
}

// --- application facade -------------------------------------------------------------------

void Application::Quit() {
  // Only raises a flag: the current frame runs to its end, and FrameLoop::StepFrames starts no
  // further one.
  SceneManager::Current().application().quitRequested = true;
}
bool Application::isQuitRequested() {
  return SceneManager::Current().application().quitRequested;
}
void Application::SetTargetFrameRate(int fps) {
  // Zero or less is accepted and makes FrameLoop::frameTime fall back to 1/30 second.
  SceneManager::Current().application().targetFrameRate = fps;
}
int Application::targetFrameRate() {
  return SceneManager::Current().application().targetFrameRate;
}
void Application::SetNeverSleep(bool neverSleep) {
  SceneManager::Current().application().neverSleep = neverSleep;
}
bool Application::isPaused() {
  // Already holds the new value when OnApplicationPause is called.
  return SceneManager::Current().application().paused;
}
bool Application::isFocused() {
  return SceneManager::Current().application().focused;
}

}  // namespace platform
