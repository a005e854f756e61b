/*
 * Keeps the chosen index even when no image is attached.
 */
#include "account/UIGuestAvatar.h"

#include "account/GuestAvatars.h"

void UIGuestAvatar::SetAvatar(int i) {
  index = i;
  if (avatarSprite) avatarSprite->sprite = GuestAvatars::Sprite(i);
}
