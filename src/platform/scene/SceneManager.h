#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/scene/Scene.h"

namespace platform {

enum class LoadSceneMode { Single, Additive };

// Builds the content of a scene: creates its objects and components. Awake and OnEnable of what
// it creates run after it returns, in creation order.
using SceneFactory = std::function<void(Scene&)>;

// Progress of an asynchronous load or unload. It completes on a later frame than the request.
class AsyncOperation {
 public:
  bool isDone() const { return _done; }
  float progress() const { return _done ? 1.0f : 0.0f; }
  Event<> completed;

 private:
  friend class SceneManager;
  bool _done = false;
};

// What the application says about itself: quit requests, the frame rate it asks for, whether
// it is paused (in the background) or focused, and whether the screen may sleep.
struct ApplicationState {
  int targetFrameRate = 30;
  bool quitRequested = false;
  bool paused = false;
  bool focused = true;
  bool neverSleep = false;
  // Size of the screen (window or headless frame) in pixels.
  int screenWidth = 1280;
  int screenHeight = 720;
};

// Owner of every scene and object of the program: scene factories by name, loading alone or on
// top, the lifecycle of components, and the phases the frame loop runs. One per program or test,
// installed as Current() for the free functions (Destroy, SceneObject::Create, Application).
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& Current();
  static SceneManager* TryCurrent();
  static SceneManager* Install(SceneManager* manager);

  void RegisterScene(std::string name, SceneFactory factory);
  bool HasScene(const std::string& name) const { return _factories.count(name) != 0; }

  // Loads now: Single unloads every other scene (persistent objects stay) first.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads on a later frame, then calls onComplete and the operation's completed event. Null,
  // with an error logged, for a name no factory was registered for.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single,
                                                 std::function<void()> onComplete = {});
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name,
                                                   std::function<void()> onComplete = {});
  void UnloadScene(Scene* scene);

  Scene* GetActiveScene() const { return _active; }
  void SetActiveScene(Scene* scene);
  Scene* GetSceneByName(const std::string& name) const;
  std::size_t sceneCount() const { return _scenes.size(); }
  Scene& persistentScene() { return *_persistent; }

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;

  // Objects: where SceneObject::Create puts a root object.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);
  // First object (active ones only) with that name or tag, in any loaded scene.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachActiveObject([&](SceneObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachActiveObject([&](SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }

  // While a batch is open, components added to active objects wait for its end to awake and
  // enable, as they do in a scene factory.
  void BeginBatch() { ++_batchDepth; }
  void EndBatch();

  // Frame phases, in the order the frame loop runs them.
  void RunPendingOperations();
  void RunStarts();
  void UpdateComponents();
  void LateUpdateComponents();
  void CollectDestroyed();
  void ResumeFrameWaiters();

  // Application events, sent to every active and enabled component.
  ApplicationState& application() { return _app; }
  void SetApplicationPaused(bool paused);
  void SetApplicationFocused(bool focused);
  // Sends OnApplicationQuit, then unloads every scene, the persistent one included.
  void Shutdown();

 private:
  friend class SceneObject;
  friend class Component;
  friend class NextFrame;
  struct Pending {
    bool load;
    std::string name;
    LoadSceneMode mode;
    long requestedFrame;
    std::shared_ptr<AsyncOperation> op;
    std::function<void()> onComplete;
  };
  struct FrameWaiter {
    std::coroutine_handle<> handle;
    NextFrame* awaiter;
    long frame;
  };

  Scene* TargetSceneForRoots();
  Scene& EnsureActiveScene();
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void ActivateObjectTree(SceneObject& o);
  void DeactivateObjectTree(SceneObject& o);
  void DestroyTree(SceneObject& o);
  void DestroyComponent(Component& c);
  void Bury(std::unique_ptr<SceneObject> o) { _graveyard.push_back(std::move(o)); }
  void Bury(std::unique_ptr<Component> c) { _deadComponents.push_back(std::move(c)); }
  void Complete(Pending& p);
  void Broadcast(const std::function<void(Component&)>& fn);
  void ForEachActiveObject(const std::function<bool(SceneObject&)>& fn) const;
  std::uint64_t AddFrameWaiter(std::coroutine_handle<> h, NextFrame* awaiter);
  bool RemoveFrameWaiter(std::uint64_t seq);
  void ResumeFrameWaitersCancelled();
  void MarkDestroying(SceneObject& o);
  long FrameCount() const;

  std::map<std::string, SceneFactory> _factories;
  std::vector<std::unique_ptr<Scene>> _scenes;  // loaded, in load order
  std::unique_ptr<Scene> _persistent;
  Scene* _active = nullptr;
  Scene* _building = nullptr;
  int _batchDepth = 0;
  std::vector<Handle<Component>> _awaitingBatch;
  std::vector<Component*> _updating;  // enabled components, null where one left
  bool _updatingHasHoles = false;
  std::vector<Handle<Component>> _startQueue;
  std::vector<Pending> _pending;
  std::vector<std::unique_ptr<SceneObject>> _graveyard;
  std::vector<std::unique_ptr<Component>> _deadComponents;
  std::map<std::uint64_t, FrameWaiter> _frameWaiters;
  std::uint64_t _nextWaiter = 1;
  ApplicationState _app;
};

// Installs a fresh scene manager for its lifetime (after the runtime, which must outlive it).
class ScopedSceneManager {
 public:
  ScopedSceneManager() : _previous(SceneManager::Install(&_manager)) {}
  ~ScopedSceneManager() {
    _manager.Shutdown();
    SceneManager::Install(_previous);
  }
  SceneManager& operator*() { return _manager; }
  SceneManager* operator->() { return &_manager; }

 private:
  SceneManager* _previous;
  SceneManager _manager;
};

// The application facade the game calls (targets the installed scene manager).
struct Application {
  static void Quit();
  static bool isQuitRequested();
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  static void SetNeverSleep(bool neverSleep);
  static bool isPaused();
  static bool isFocused();
};

}  // namespace platform
