#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// Keep-the-first-copy rule of persistent managers. Call from Awake:
//   if (!platform::ClaimSingleton(instanceSlot, this)) return;
// The first copy takes the slot and survives scene loads; a later copy destroys its own object
// at once and the caller returns. A slot whose holder died is free again.
template <class T>
bool ClaimSingleton(Handle<T>& slot, T* self) {
  if (T* held = slot.get(); held && held != self) {
    Destroy(self->sceneObject());
    return false;
  }
  slot = self;
  DontDestroyOnLoad(self->sceneObject());
  return true;
}

}  // namespace platform
