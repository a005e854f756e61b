#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The more-games catalogue apart from its components: reading the sources, the display
// settings, the order, and the cache. Everything read here comes from outside: an entry whose
// package id is not one, or whose addresses are not http or https, is left out.
namespace MoreGamesRules {

struct ListedGame {
  std::string id;    // package identifier
  std::string icon;  // the icon's address
  std::string link;  // the store page it opens
};
// In display order.
using Catalogue = std::vector<ListedGame>;

// A server's list: {"games":[{"bundleid","icon","path"}]}; an icon that is no address is a name
// in the list's folder. Nothing for text that is not such a list.
Catalogue ParseServerList(std::string_view json, std::string_view listAddress, std::size_t limit);

// The store's developer page: each icon cover followed by its application's details anchor,
// the icon asked at iconSize pixels; the link is the store's page of the application.
Catalogue ParseStorePage(std::string_view html, std::size_t limit, int iconSize);

struct DisplaySettings {
  std::vector<std::string> sortedList;
  bool showBadge = false;
  std::string buttonIconID;
};
// The settings file: "//" headers with "sort", "badge" or "button" and their lines. A header
// on the last line sets nothing.
DisplaySettings ParseSettings(std::string_view text);

// The games of `sorted` first, in its order, then the others as they stood.
void SortGames(Catalogue& games, const std::vector<std::string>& sorted);

// One of the two cache preferences: {"games":[{"key": id, "value": icon or link}]}.
enum class CacheField { Icon, Link };
std::string EncodeCache(const Catalogue& games, CacheField field);
// The catalogue back from both preferences, at most limit games in stored order; a game needs
// both its icon and its link. Bad text reads as an empty catalogue.
Catalogue DecodeCache(std::string_view icons, std::string_view links, std::size_t limit);

// Where a game's icon is kept in the data folder; empty for an id that is not a package id.
std::string IconFile(std::string_view dataFolder, std::string_view id);

}  // namespace MoreGamesRules
