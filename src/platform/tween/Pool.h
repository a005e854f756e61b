#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Components of a pooled object that want to know when it is taken or returned.
struct IPoolable {
  virtual ~IPoolable() = default;
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}
};

// Reuses UI objects (cards): Spawn takes a resting one or makes one with the factory, puts it
// under a parent at a position and activates it; Despawn kills its tweens, deactivates it and
// moves it under the pool's own holder. Objects destroyed elsewhere simply leave the pool.
class ObjectPool {
 public:
  using Factory = std::function<RectTransform*(RectTransform* parent)>;
  // `holder` keeps resting objects (it should be inactive or off screen).
  ObjectPool(Factory factory, RectTransform* holder);

  RectTransform* Spawn(RectTransform* parent, Vector2 anchoredPosition);
  void Despawn(RectTransform* item);
  void DespawnAll();
  // Makes `count` objects ahead of need.
  void Prewarm(int count);
  std::size_t activeCount() const;
  std::size_t restingCount() const;
  bool IsSpawned(const RectTransform* item) const;

 private:
  void Prune();
  Factory _factory;
  Handle<RectTransform> _holder;
  std::vector<Handle<RectTransform>> _active;
  std::vector<Handle<RectTransform>> _resting;
};

}  // namespace platform
