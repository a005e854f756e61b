/*
 * Keeps the tree of scene objects consistent. Every object is owned by a unique_ptr in its
 * parent's child list, or in its scene's root list when it has no parent, and moves carry that
 * pointer from one list to the other. Active state flows down from the parent, and RefreshActive
 * passes only real changes to the manager. The free functions at the end route to the target's own
 * manager.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneManager.h"

namespace platform {

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  return SceneManager::Current().CreateObject(std::move(name), parent);
}

SceneObject::SceneObject(SceneManager& manager, std::string name)
    : _manager(manager), _name(std::move(name)) {}

SceneObject::~SceneObject() {
  // The flag is shared, so a holder that outlives the object reads it as dead instead of touching
  // freed memory.
  _life->alive = false;
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
  return index < _children.size() ? _children[index].get() : nullptr;
}

// Walks one name per round: for "a/b" it finds child "a", cuts the path to "b", finds "b" under it
// and stops on the empty path. A missing name ends the walk with null, and so does an empty path,
// which never leaves this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (at && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& child : at->_children) {
      if (child->_name == part && !child->isDestroyed()) {
        next = child.get();
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (o == ancestor) return true;
  }
  return false;
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() {
  return _parent ? _parent->_children : _scene->_roots;
}

// Siblings() depends on _parent, so the old list must be fetched before _parent changes. Naming
// the current parent again only moves the object to the end.
bool SceneObject::SetParent(SceneObject* parent) {
  if (parent == _parent) {
    SetAsLastSibling();
    return true;
  }
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '" + _name + "' cannot move under itself or its own child");
    return false;
  }
  if (parent && parent->isDestroyed()) return false;
  auto& from = Siblings();
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  // Ownership is held here because erasing the slot while it still owned the object would delete
  // it.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  _parent = parent;
  if (parent) {
    SetSceneRecursive(parent->_scene);
    parent->_children.push_back(std::move(self));
  } else {
    _scene->_roots.push_back(std::move(self));
  }
  RefreshActive(parent ? parent->_activeInHierarchy : true);
  return true;
}

std::size_t SceneObject::GetSiblingIndex() const {
  auto& list = const_cast<SceneObject*>(this)->Siblings();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

// The index is the final position, clamped to the last slot: moving A to 2 in A B C D leaves B C D
// after the erase, then B C A D.
void SceneObject::SetSiblingIndex(std::size_t index) {
  auto& list = Siblings();
  std::size_t from = GetSiblingIndex();
  index = std::min(index, list.size() - 1);
  if (from == index) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void SceneObject::SetAsLastSibling() {
  SetSiblingIndex(Siblings().size() - 1);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& child : _children) child->SetSceneRecursive(scene);
}

void SceneObject::SetActive(bool active) {
  if (active == _activeSelf || isDestroyed()) return;
  _activeSelf = active;
  RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  if (now) {
    // Set before the manager walks the tree, so a component attached to this object meanwhile
    // counts as added to an active one.
    _activeInHierarchy = true;
    _manager.ActivateObjectTree(*this);
  } else {
    _manager.DeactivateObjectTree(*this);
  }
}

// The component gets its object and its owner before activation, which may rely on both. On an
// inactive object it is only stored.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c._object = this;
  _components.push_back(std::move(component));
  if (!_activeInHierarchy || isDestroyed()) return;
  if (_manager._batchDepth > 0) {
    // Queued as a handle, because the component may be destroyed before the batch ends.
    _manager._awaitingBatch.emplace_back(&c);
  } else {
    _manager.ActivateComponent(c);
  }
}

void Destroy(SceneObject* object) {
  if (object) object->manager().Destroy(object);
}

void Destroy(Component* component) {
  if (component && component->sceneObject()) component->sceneObject()->manager().Destroy(component);
}

void Destroy(SceneObject* object, double seconds) {
  if (!object) return;
  // The handle reads null if the object dies during the delay, and Destroy then does nothing.
  Handle<SceneObject> target(object);
  Runtime::Current().scheduler.After(
      seconds, [target] { Destroy(target.get()); }, TimeBase::Scaled);
}

void DontDestroyOnLoad(SceneObject* object) {
  if (object) object->manager().DontDestroyOnLoad(object);
}

}  // namespace platform
