/*
 * Sets an object's active state in Awake, from its platform list or its service entry.
 */
#include "core/Visibility.h"

void PlatformSpecificVisibility::Awake() {
  // Stands when no entry matches; otherwise the first match decides.
  sceneObject()->SetActive(true);
  for (const PlatformData& entry : platforms) {
    if (entry.platform == currentPlatform) {
      sceneObject()->SetActive(entry.isVisible);
      return;
    }
  }
}

void ServiceSpecificVisibility::Awake() {
  sceneObject()->SetActive(IsServiceEnabled(service.service) && service.visible);
}
