/*
 * Reads games out of a server's JSON, a store page's HTML or the two cached JSON texts, and orders
 * and caches the result. The three readers find their fields in different ways, but each hands its
 * candidates to Add, which holds the rules on ids, addresses and duplicates. EncodeCache writes
 * one field per call, so a full cache takes two calls, and DecodeCache joins the two texts again
 * by id. Nothing is kept between calls, and malformed input shortens the result instead of raising
 * an error.
 */
#include "menu/MoreGamesRules.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "core/ExtensionUtils.h"
#include "core/StoreLinks.h"

namespace MoreGamesRules {

namespace {

constexpr std::string_view kCoverPattern = "data-cover-small=\"";
constexpr std::string_view kBundlePattern = "<a class=\"title\" href=\"/store/apps/details?id=";
constexpr std::size_t kMaxAddress = 2048;
constexpr const char* kCacheFolder = "/MoreGames/";

// The length goes first, so an overlong text is turned down without being parsed as a URL; exactly
// 2048 bytes still pass.
bool IsAddress(std::string_view s) {
  return s.size() <= kMaxAddress && ExtensionUtils::IsValidURL(s);
}

// A missing key and a value of another type both give an empty string; calling get on a number
// here would throw.
std::string Text(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Contains(const Catalogue& games, std::string_view id) {
  return std::any_of(games.begin(), games.end(), [id](const ListedGame& g) { return g.id == id; });
}

// Adds a checked game, once per id.
void Add(Catalogue& games, ListedGame g) {
  // The first entry of an id wins. A rejected entry is dropped silently, so the readers simply go
  // on to the next one.
  if (!StoreLinks::IsPackageId(g.id) || Contains(games, g.id)) return;
  if (!IsAddress(g.icon) || !IsAddress(g.link)) return;
  games.push_back(std::move(g));
}

nlohmann::json GamesArray(std::string_view json) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which is no object and
  // so fails the next test.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) return {};
  auto it = doc.find("games");
  // The array is copied out because doc ends with this call. The null value given otherwise
  // iterates zero times, so callers can loop over it without a check.
  return it != doc.end() && it->is_array() ? *it : nlohmann::json{};
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

Catalogue ParseServerList(std::string_view json, std::string_view listAddress, std::size_t limit) {
  Catalogue games;
  // Keeps everything up to the last slash: "x/y/list.json" gives "x/y/". Without a slash rfind
  // gives npos, npos + 1 wraps to 0, and the folder is empty.
  const std::string folder(listAddress.substr(0, listAddress.rfind('/') + 1));
  for (const auto& e : GamesArray(json)) {
    // Counts accepted games, so rejected entries use up no places.
    if (games.size() >= limit) break;
    if (!e.is_object()) continue;
    std::string icon = Text(e, "icon");
    // An empty icon stays empty; prefixed, it would turn into the address of the folder itself.
    if (!icon.empty() && icon.find("://") == std::string::npos) icon = folder + icon;
    Add(games, {Text(e, "bundleid"), std::move(icon), Text(e, "path")});
  }
  return games;
}

Catalogue ParseStorePage(std::string_view html, std::size_t limit, int iconSize) {
  Catalogue games;
  std::size_t from = 0;
  // The limit here counts the covers visited, including those whose game Add leaves out.
  for (std::size_t found = 0; found < limit; ++found) {
    const std::size_t cover = html.find(kCoverPattern, from);
    if (cover == std::string_view::npos) break;
    const std::size_t iconStart = cover + kCoverPattern.size();
    // The address is cut before the page's own size suffix and the wanted size is put in its
    // place: with iconSize 128, "abc=w48" becomes "abc=w128".
    const std::size_t iconEnd = html.find("=w", iconStart);
    if (iconEnd == std::string_view::npos) break;
    std::string icon(html.substr(iconStart, iconEnd - iconStart));
    // An address without a scheme, such as one starting with "//", gets one here, since Add checks
    // it as a full URL.
    if (icon.find("http") == std::string::npos) icon = "http:" + icon;
    icon += "=w" + std::to_string(iconSize);
    // Searching on from the icon's end pairs the cover with the first details anchor after it.
    const std::size_t anchor = html.find(kBundlePattern, iconEnd);
    if (anchor == std::string_view::npos) break;
    const std::size_t idStart = anchor + kBundlePattern.size();
    const std::size_t idEnd = html.find('"', idStart);
    if (idEnd == std::string_view::npos) break;
    std::string id(html.substr(idStart, idEnd - idStart));
    // Built before id is moved into the entry below.
    std::string link = StoreLinks::AppPage(id);
    Add(games, {std::move(id), std::move(icon), std::move(link)});
    // Moves just past the start of this cover so that the next search can't find it again. The
    // step is shorter than the pattern, so no later cover is jumped over.
    from = cover + 5;
  }
  return games;
}

DisplaySettings ParseSettings(std::string_view text) {
  std::vector<std::string> lines;
  // The <= lets a text that ends in a newline yield a last empty line, and an empty text yield one
  // empty line.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(Trimmed(text.substr(at, end - at)));
    at = end + 1;
  }
  DisplaySettings s;
  bool sorting = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool header = line.starts_with("//");
    const bool hasNext = i + 1 < lines.size();
    if (!header) {
      // The value lines of badge and button headers come through here too; sorting is false by
      // then, so they stay out of the list.
      if (sorting && !line.empty()) s.sortedList.push_back(line);
      continue;
    }
    // Each header starts or ends the sort section. A header that also names badge or button is not
    // a sort header, and badge is tested before button.
    sorting = line.find("sort") != std::string::npos;
    if (line.find("badge") != std::string::npos) {
      sorting = false;
      if (hasNext) s.showBadge = lines[i + 1].find("show") != std::string::npos;
    } else if (line.find("button") != std::string::npos) {
      sorting = false;
      if (hasNext) s.buttonIconID = lines[i + 1];
    }
  }
  return s;
}

void SortGames(Catalogue& games, const std::vector<std::string>& sorted) {
  Catalogue ordered;
  for (const std::string& id : sorted) {
    auto it =
        std::find_if(games.begin(), games.end(), [&](const ListedGame& g) { return g.id == id; });
    // Listed ids that the catalogue lacks are skipped, and an id listed twice is placed once.
    if (it != games.end() && !Contains(ordered, id)) ordered.push_back(*it);
  }
  for (const ListedGame& g : games) {
    // With sorted {c, a} and games {a, b, c}, the first loop gives c, a and this one adds b.
    if (!Contains(ordered, g.id)) ordered.push_back(g);
  }
  games = std::move(ordered);
}

std::string EncodeCache(const Catalogue& games, CacheField field) {
  nlohmann::json list = nlohmann::json::array();
  for (const ListedGame& g : games) {
    list.push_back({{"key", g.id}, {"value", field == CacheField::Icon ? g.icon : g.link}});
  }
  return nlohmann::json{{"games", list}}.dump();
}

Catalogue DecodeCache(std::string_view icons, std::string_view links, std::size_t limit) {
  std::map<std::string, std::string> linkOf;
  for (const auto& e : GamesArray(links)) {
    // emplace keeps the first link stored for a key and ignores later ones.
    if (e.is_object()) linkOf.emplace(Text(e, "key"), Text(e, "value"));
  }
  Catalogue games;
  for (const auto& e : GamesArray(icons)) {
    if (games.size() >= limit) break;
    if (!e.is_object()) continue;
    std::string id = Text(e, "key");
    auto link = linkOf.find(id);
    if (link == linkOf.end()) continue;
    // Cached entries pass the same checks as fresh ones, so a cache changed on disk can't bring in
    // a bad id or address.
    Add(games, {std::move(id), Text(e, "value"), link->second});
  }
  return games;
}

std::string IconFile(std::string_view dataFolder, std::string_view id) {
  // The id becomes part of a file path, so it has to pass the package check first.
  if (!StoreLinks::IsPackageId(id)) return {};
  return std::string(dataFolder) + kCacheFolder + std::string(id) + ".dat";
}

}  // namespace MoreGamesRules
