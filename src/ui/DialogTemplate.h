#pragma once

#include "platform/scene/SceneObject.h"

// The game's overlay: dialog panel with title, body and buttons, the loading screen with its
// wheel, and the toast. Returns the object that carries the Dialog.
platform::SceneObject* BuildDialogOverlay(platform::SceneObject* parent);
