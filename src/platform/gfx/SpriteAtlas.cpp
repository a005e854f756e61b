/*
 * Pictures queue up in _waiting until Build copies them side by side onto new pages, hands the
 * pages to the texture store and makes one Sprite per name with its place on the page. Get finds a
 * picture only after that. Pages from an earlier Build are not touched or filled further.
 */
#include "platform/gfx/SpriteAtlas.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform {

void SpriteAtlas::Add(std::string name, PixelImage image, float borderLeft, float borderBottom,
                      float borderRight, float borderTop) {
  if (image.width <= 0 || image.height <= 0) {
    Log::Warning("atlas: empty picture '" + name + "' ignored");
    return;
  }
  _waiting.push_back(
      {std::move(name), std::move(image), {borderLeft, borderBottom, borderRight, borderTop}});
}

void SpriteAtlas::Build() {
  if (_waiting.empty()) return;
  // Tallest first packs shelves tightly.
  std::stable_sort(_waiting.begin(), _waiting.end(), [](const Waiting& a, const Waiting& b) {
    return a.image.height > b.image.height;
  });
  std::vector<PixelImage> pages;
  std::vector<std::pair<std::size_t, Rect>> placed;  // waiting index -> pixel rect, page in x
  std::vector<std::size_t> pageOf(_waiting.size());
  int x = 0, y = 0, shelf = 0;
  for (std::size_t i = 0; i < _waiting.size(); ++i) {
    PixelImage& img = _waiting[i].image;
    // A picture larger than a page gets a page of its own size.
    const int w = img.width + 2, h = img.height + 2;
    // Starts a new shelf below the tallest cell of the last one. On a 1024 page two cells of 502
    // reach 1004, so a third wraps.
    if (pages.empty() || x + w > _pageSize) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (pages.empty() || y + h > pages.back().height) {
      pages.emplace_back(std::max(_pageSize, w), std::max(_pageSize, h));
      x = y = shelf = 0;
    }
    PixelImage& page = pages.back();
    // The gutter keeps the zero pixels of a new page, so linear filtering at a picture's edge
    // blends with transparency, not with its neighbour.
    for (int row = 0; row < img.height; ++row) {
      std::copy_n(&img.at(0, row), img.width, &page.at(x + 1, y + 1 + row));
    }
    placed.push_back({i, Rect{static_cast<float>(x + 1), static_cast<float>(y + 1),
                              static_cast<float>(img.width), static_cast<float>(img.height)}});
    pageOf[i] = pages.size() - 1;
    x += w;
    shelf = std::max(shelf, h);
  }
  // pageOf counts from the first page of this Build, so this offset is needed to find the id in
  // _pages.
  const std::size_t firstPage = _pages.size();
  std::vector<std::pair<int, int>> sizes;
  for (auto& p : pages) {
    sizes.emplace_back(p.width, p.height);
    _pages.push_back(_store.Add(std::move(p)));
  }
  for (auto& [i, r] : placed) {
    Waiting& w = _waiting[i];
    auto [pw, ph] = sizes[pageOf[i]];
    auto sprite = std::make_unique<Sprite>();
    sprite->name = w.name;
    sprite->texture = _pages[firstPage + pageOf[i]];
    // The gutter is left out: a picture 100 wide at x = 1 on a 1024 page gets u = 1/1024 and a
    // width of 100/1024.
    sprite->uv = {r.x / pw, r.y / ph, r.width / pw, r.height / ph};
    sprite->size = {r.width, r.height};
    sprite->borderLeft = w.border[0];
    sprite->borderBottom = w.border[1];
    sprite->borderRight = w.border[2];
    sprite->borderTop = w.border[3];
    // Replacing a name destroys its old Sprite, so pointers from an earlier Get of that name end
    // here; those of other names stay valid.
    _sprites[w.name] = std::move(sprite);
  }
  _waiting.clear();
}

const Sprite* SpriteAtlas::Get(const std::string& name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : it->second.get();
}

}  // namespace platform
