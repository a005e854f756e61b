#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Sprite.h"
#include "platform/gfx/TextureStore.h"

namespace platform {

// Packs many small pictures into a few large textures (shelf packing, 1 px gutters), so that a
// table of cards draws in a handful of batches. Pictures added after Build() go onto new pages
// at the next Build().
class SpriteAtlas {
 public:
  explicit SpriteAtlas(TextureStore& store = TextureStore::Shared(), int pageSize = 1024)
      : _store(store), _pageSize(pageSize) {}

  // border: left, bottom, right, top in pixels (nine-slice). A name already present is replaced.
  void Add(std::string name, PixelImage image, float borderLeft = 0, float borderBottom = 0,
           float borderRight = 0, float borderTop = 0);
  void Build();
  // Null for an unknown name (or one not built yet).
  const Sprite* Get(const std::string& name) const;
  std::size_t pageCount() const { return _pages.size(); }
  std::size_t spriteCount() const { return _sprites.size(); }

 private:
  struct Waiting {
    std::string name;
    PixelImage image;
    float border[4];
  };
  TextureStore& _store;
  int _pageSize;
  std::vector<Waiting> _waiting;
  std::vector<TextureId> _pages;
  std::map<std::string, std::unique_ptr<Sprite>> _sprites;
};

}  // namespace platform
