#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {

class Scene;
class SceneManager;

// A node of the scene graph: a name, an active flag, a tag, a parent, ordered children and the
// components that give it behaviour. Objects are made by SceneObject::Create (or the manager)
// and owned by their parent or scene; Destroy() ends them. Sibling order is drawing order.
class SceneObject {
 public:
  // A new object under `parent`, or at the root of the scene being built (else the active
  // scene) when parent is null.
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);

  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  // A number that groups objects for drawing and hit tests (0 by default).
  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  // Enabling runs Awake (first time) and OnEnable of the components of this object and of its
  // descendants that become active; disabling runs their OnDisable.
  void SetActive(bool active);

  SceneObject* parent() const { return _parent; }
  Scene* scene() const { return _scene; }
  SceneManager& manager() const { return _manager; }
  std::size_t childCount() const { return _children.size(); }
  SceneObject* GetChild(std::size_t index) const;
  // Direct child by name, or a path of names separated by '/'.
  SceneObject* FindChild(std::string_view path) const;
  bool IsChildOf(const SceneObject* ancestor) const;

  // Moves this object under `parent` (null: to the root of its scene) as the last child.
  // Moving under one of its own descendants (or itself) is refused and logged.
  bool SetParent(SceneObject* parent);
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->liveness()->alive) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->liveness()->alive) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object included; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (auto& child : _children) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  std::size_t componentCount() const { return _components.size(); }

  const std::shared_ptr<Liveness>& liveness() const { return _life; }
  bool isDestroyed() const { return !_life->alive; }

 private:
  friend class SceneManager;
  friend class Scene;
  SceneObject(SceneManager& manager, std::string name);

  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void SetSceneRecursive(Scene* scene);
  std::vector<std::unique_ptr<SceneObject>>& Siblings();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : _children) child->CollectInChildren(out, includeInactive);
  }

  SceneManager& _manager;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  SceneObject* _parent = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<Liveness> _life = std::make_shared<Liveness>();
};

// Ends an object with its children and components (OnDisable, then OnDestroy). Handles read
// null at once; the memory goes at the end of the frame. Null or dead targets are ignored.
void Destroy(SceneObject* object);
void Destroy(Component* component);
// The same after `seconds` of game time, unless the target is gone by then.
void Destroy(SceneObject* object, double seconds);
// Moves a root object (or the root above it) to the scene that no load ever unloads.
void DontDestroyOnLoad(SceneObject* object);

template <class T>
T* Component::GetComponent() const {
  return _object ? _object->GetComponent<T>() : nullptr;
}

}  // namespace platform
