/*
 * Keeps one atlas of avatar pictures for the current skin and hands out its sprites by index.
 * Sprite and Count both go through Current, which rebuilds the atlas whenever the skin's names
 * differ from those it was built with. A rebuild destroys the old atlas, so sprites should be
 * fetched again after a skin change.
 */
#include "account/GuestAvatars.h"

#include <memory>
#include <vector>

#include "core/GameSkins.h"
#include "platform/gfx/SpriteAtlas.h"
#include "ui/GuestAvatarArt.h"

namespace GuestAvatars {
namespace {

struct Art {
  std::unique_ptr<platform::SpriteAtlas> atlas;
  std::vector<std::string> names;
};

// Drawn again when the skin's avatar names change (another skin was selected).
Art& Current() {
  static Art art;
  const GameData* data = GameSkinData::TryCurrentGameData();
  // Without a skin the list is empty, so Count gives 0 and Sprite gives null for any index.
  std::vector<std::string> names = data ? data->guestAvatars() : std::vector<std::string>{};
  if (!art.atlas || names != art.names) {
    art.atlas = std::make_unique<platform::SpriteAtlas>();
    for (std::size_t i = 0; i < names.size(); ++i)
      art.atlas->Add(names[i], GuestAvatarArt::Picture(static_cast<int>(i)));
    art.atlas->Build();
    art.names = std::move(names);
  }
  return art;
}

}  // namespace

const platform::Sprite* Sprite(int index) {
  Art& art = Current();
  if (index < 0 || index >= static_cast<int>(art.names.size())) return nullptr;
  return art.atlas->Get(art.names[static_cast<std::size_t>(index)]);
}

int Count() {
  return static_cast<int>(Current().names.size());
}

}  // namespace GuestAvatars
