#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace platform {

// A loaded scene: a name and the root objects it owns. Unloading it destroys them all.
class Scene {
 public:
  explicit Scene(std::string name) : _name(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  bool isLoaded() const { return _loaded; }
  std::size_t rootCount() const { return _roots.size(); }
  SceneObject* GetRoot(std::size_t index) const;
  std::vector<SceneObject*> GetRootObjects() const;
  // First root with that name, or a path below it ("Canvas/Panel/Button").
  SceneObject* Find(std::string_view path) const;

 private:
  friend class SceneManager;
  friend class SceneObject;
  std::string _name;
  bool _loaded = false;
  std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace platform
