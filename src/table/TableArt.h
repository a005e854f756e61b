#pragma once

#include <string>

#include "platform/gfx/SpriteAtlas.h"

namespace Velmora {

// The table's own pictures, drawn in code on first use: the guest avatars (named as the skin's
// configuration names them, "Avatars/guest_00" and on), the pattern of the card back and the
// skipped-turn badge.
class TableArt {
 public:
  static TableArt& Shared();
  const platform::Sprite* Avatar(int index) const;
  const platform::Sprite* Get(const std::string& name) const { return _atlas.Get(name); }
  static constexpr int kAvatarCount = 8;
  static std::string AvatarName(int index);

 private:
  TableArt();
  platform::SpriteAtlas _atlas;
};

}  // namespace Velmora
