#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"

// One cell of the guest-avatar picker: the avatar's picture, the background the picker tints for
// the selected and the other avatars, and the avatar's index. The intro screen fills it.
class UIGuestAvatar : public platform::Component {
 public:
  platform::Image* avatarSprite = nullptr;
  platform::Image* bgSprite = nullptr;
  int index = 0;

  // The cell shows avatar i of the current skin (nothing for an index the skin lacks).
  void SetAvatar(int i);
};
