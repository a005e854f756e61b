/*
 * Hands out UI objects and takes them back, moving their handles between an active and a resting
 * list. Spawn prefers the resting list and falls back to the factory; Despawn accepts only what is
 * in the active list. Handles go empty when an object is destroyed elsewhere, and Prune drops
 * those.
 */
#include "platform/tween/Pool.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {
void Notify(RectTransform* item, bool spawned) {
  for (Component* c : item->sceneObject()->GetComponentsInChildren<Component>(true)) {
    if (auto* p = dynamic_cast<IPoolable*>(c)) spawned ? p->OnSpawned() : p->OnDespawned();
  }
}
}  // namespace

ObjectPool::ObjectPool(Factory factory, RectTransform* holder)
    : _factory(std::move(factory)), _holder(holder) {}

void ObjectPool::Prune() {
  auto dead = [](const Handle<RectTransform>& h) { return !h; };
  std::erase_if(_active, dead);
  std::erase_if(_resting, dead);
}

RectTransform* ObjectPool::Spawn(RectTransform* parent, Vector2 anchoredPosition) {
  Prune();
  RectTransform* item = nullptr;
  if (!_resting.empty()) {
    // Prune has just run, so this handle still points to a living object.
    item = _resting.back().get();
    _resting.pop_back();
    item->SetParent(parent, false);
  } else {
    item = _factory ? _factory(parent) : nullptr;
    if (!item) {
      Log::Error("pool: the factory made nothing");
      return nullptr;
    }
    if (item->parentRect() != parent) item->SetParent(parent, false);
  }
  item->SetAnchoredPosition(anchoredPosition);
  item->sceneObject()->SetActive(true);
  // Listed before the notice, so OnSpawned may already ask IsSpawned or call Despawn.
  _active.emplace_back(item);
  Notify(item, true);
  return item;
}

void ObjectPool::Despawn(RectTransform* item) {
  if (!item) return;
  auto it = std::find_if(_active.begin(), _active.end(), [&](auto& h) { return h.get() == item; });
  if (it == _active.end()) return;  // not ours, or already resting
  // Removed first, so a second Despawn of the same item from OnDespawned finds nothing and
  // returns.
  _active.erase(it);
  if (Tweener* t = Tweener::TryCurrent()) t->Cancel(item->sceneObject());
  Notify(item, false);
  item->sceneObject()->SetActive(false);
  item->SetParent(_holder.get(), false);
  _resting.emplace_back(item);
}

void ObjectPool::DespawnAll() {
  Prune();
  // Walks a copy because Despawn erases from _active.
  for (auto& h : std::vector(_active)) Despawn(h.get());
}

// Fills the resting list without OnSpawned or OnDespawned calls, and stops at the first null from
// the factory.
void ObjectPool::Prewarm(int count) {
  for (int i = 0; i < count && _factory; ++i) {
    RectTransform* item = _factory(_holder.get());
    if (!item) return;
    item->sceneObject()->SetActive(false);
    _resting.emplace_back(item);
  }
}

std::size_t ObjectPool::activeCount() const {
  // Counts living handles only, since a const method cannot prune.
  return static_cast<std::size_t>(
      std::count_if(_active.begin(), _active.end(), [](auto& h) { return bool(h); }));
}

std::size_t ObjectPool::restingCount() const {
  return static_cast<std::size_t>(
      std::count_if(_resting.begin(), _resting.end(), [](auto& h) { return bool(h); }));
}

bool ObjectPool::IsSpawned(const RectTransform* item) const {
  return std::any_of(_active.begin(), _active.end(), [&](auto& h) { return h.get() == item; });
}

}  // namespace platform
