/*
 * Finds the roots a scene owns by index or path and hands out non-owning pointers.
 */
#include "platform/scene/Scene.h"

namespace platform {

SceneObject* Scene::GetRoot(std::size_t index) const {
  return index < _roots.size() ? _roots[index].get() : nullptr;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(_roots.size());
  for (auto& r : _roots) out.push_back(r.get());
  return out;
}

SceneObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : _roots) {
    if (r->name() != first || r->isDestroyed()) continue;
    if (slash == std::string_view::npos) return r.get();
    // Roots may share a name: if "A/B" is not found below one "A", the next root "A" is tried.
    if (SceneObject* below = r->FindChild(path.substr(slash + 1))) return below;
  }
  return nullptr;
}

}  // namespace platform
