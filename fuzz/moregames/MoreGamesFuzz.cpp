// The more-games catalogue reads a server's list, a store page, a settings file, its own cache
// and icon bytes, all from outside: any bytes must give only games that are safe to name a file
// or open, and an icon never larger than the cap.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/ExtensionUtils.h"
#include "core/StoreLinks.h"
#include "menu/MoreGamesRules.h"
#include "platform/gfx/ImageBytes.h"

using namespace MoreGamesRules;

namespace {

void Check(const Catalogue& games, std::size_t limit) {
  if (games.size() > limit) std::abort();
  std::set<std::string> ids;
  for (const ListedGame& g : games) {
    if (!StoreLinks::IsPackageId(g.id) || !ids.insert(g.id).second) std::abort();
    if (!ExtensionUtils::IsValidURL(g.icon) || !ExtensionUtils::IsValidURL(g.link)) std::abort();
    const std::string file = IconFile("/data", g.id);
    if (file.empty() || file.find("..") != std::string::npos) std::abort();
  }
  // What the cache keeps reads back as it was.
  const Catalogue back = DecodeCache(EncodeCache(games, CacheField::Icon),
                                     EncodeCache(games, CacheField::Link), limit);
  if (back.size() != games.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i) {
    if (back[i].id != games[i].id || back[i].icon != games[i].icon ||
        back[i].link != games[i].link) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StoreLinks::Set({"https://store.example/", "", ""});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t limit = size ? data[0] % 16 : 10;
  Check(ParseServerList(input, "https://velmora.example/more/games.json", limit), limit);
  Check(ParseStorePage(input, limit, 160), limit);
  const std::string_view icons = input.substr(0, size / 2), links = input.substr(size / 2);
  Check(DecodeCache(icons, links, limit), limit);
  Catalogue games = ParseServerList(input, "https://velmora.example/", 64);
  const std::size_t before = games.size();
  SortGames(games, ParseSettings(input).sortedList);
  if (games.size() != before) std::abort();
  platform::TextureStore store;
  auto sprite = platform::SpriteFromImageBytes(input, "icon", store, 64 * 64);
  if (sprite && sprite->size.x * sprite->size.y > 64 * 64) std::abort();
  return 0;
}
