/*
 * Checks the rules that turn outside text into a list of games: a server's JSON, a store page's
 * HTML, a settings text and the cached copy. The parsers return plain catalogues, so the tests
 * need no menu, network or files. Entries that break a rule are dropped one by one while good
 * neighbours stay, and text that cannot be read at all gives an empty list. The same demand on
 * package ids returns in the cache and in the icon file names.
 */
#include <gtest/gtest.h>

#include "core/StoreLinks.h"
#include "menu/MoreGamesRules.h"

using namespace MoreGamesRules;

namespace {

// Keeps order and duplicates, so comparing the ids also checks sorting, limits and repeated
// entries.
std::vector<std::string> Ids(const Catalogue& games) {
  std::vector<std::string> ids;
  for (const ListedGame& g : games) ids.push_back(g.id);
  return ids;
}

TEST(MoreGamesServerList, ReadsTheListAndLeavesOutWhatIsUnsafe) {
  // Three of the nine entries remain. The others fall to an id that is a path, a file icon, a
  // script link, a repeated id, a numeric id and an entry that is no object. Plain http is
  // accepted for a link, as the last entry shows.
  const char* list = R"json({"games":[
    {"bundleid":"com.velmora.one","icon":"https://cdn.example/one.png","path":"https://store.example/one"},
    {"bundleid":"com.velmora.two","icon":"icons/two.png","path":"https://store.example/two"},
    {"bundleid":"../../etc/passwd","icon":"x.png","path":"https://store.example/x"},
    {"bundleid":"com.velmora.file","icon":"file:///etc/shadow","path":"https://store.example/f"},
    {"bundleid":"com.velmora.js","icon":"a.png","path":"javascript:alert(1)"},
    {"bundleid":"com.velmora.one","icon":"https://cdn.example/again.png","path":"https://store.example/again"},
    {"bundleid":7,"icon":"a.png","path":"https://store.example/n"},
    "not an object",
    {"bundleid":"com.velmora.three","icon":"three.png","path":"http://store.example/three"}]})json";
  const Catalogue games = ParseServerList(list, "https://velmora.example/more/games.json", 10);
  EXPECT_EQ(Ids(games),
            (std::vector<std::string>{"com.velmora.one", "com.velmora.two", "com.velmora.three"}));
  ASSERT_EQ(games.size(), 3u);
  // A relative icon is resolved against the folder of the list's own address, so "icons/two.png"
  // lands under "/more/".
  EXPECT_EQ(games[1].icon, "https://velmora.example/more/icons/two.png");
  // The limit of 2 keeps the first two games, though three would pass.
  EXPECT_EQ(ParseServerList(list, "https://velmora.example/games.json", 2).size(), 2u);
}

TEST(MoreGamesServerList, BadTextShowsNothing) {
  // Covers text that is not JSON as well as valid JSON of the wrong shape, such as a "games" that
  // is an object or a string.
  for (const char* text :
       {"", "{not json", "[]", R"({"games":{}})", R"({"games":"x"})", R"({"other":[]})", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseServerList(text, "https://velmora.example/games.json", 10).empty());
  }
}

TEST(MoreGamesStorePage, ReadsCoversAndTheirApplications) {
  // The page's links are relative, so the store's base address must be set before parsing to make
  // them whole.
  StoreLinks::Set({"https://store.example/", "", ""});
  const std::string page =
      R"(<div data-cover-small="//img.example/a=w100-h100"><a class="title" href="/store/apps/details?id=com.maker.alpha" title="A">)"
      R"(<div data-cover-small="https://img.example/b=w100"><a class="title" href="/store/apps/details?id=com.maker.beta">)"
      R"(<div data-cover-small="//img.example/c=w100"><a class="title" href="/store/apps/details?id=../evil">)"
      R"(<div data-cover-small="//img.example/d=w100">)";
  const Catalogue games = ParseStorePage(page, 10, 160);
  ASSERT_EQ(Ids(games), (std::vector<std::string>{"com.maker.alpha", "com.maker.beta"}));
  // An address without a scheme gets http, and the size ending "=w100-h100" is replaced by the
  // width asked for, "=w160".
  EXPECT_EQ(games[0].icon, "http://img.example/a=w160");
  EXPECT_EQ(games[1].icon, "https://img.example/b=w160");
  EXPECT_EQ(games[0].link, "https://store.example/store/apps/details?id=com.maker.alpha");
  EXPECT_EQ(ParseStorePage(page, 1, 160).size(), 1u);
  EXPECT_TRUE(ParseStorePage("<html>nothing here</html>", 10, 160).empty());
}

TEST(MoreGamesSettings, HeadersSetTheirValues) {
  struct Case {
    const char* text;
    std::vector<std::string> sorted;
    bool badge;
    const char* button;
  };
  // A header governs the lines below it until the next header. Blank lines and Windows line ends
  // do not matter, lines under an unknown header or before the first one are ignored, and a
  // missing badge section means false.
  for (const Case& c : {
           Case{"// sort\ncom.a.b\n\ncom.c.d\n// badge\nshow\n// button\ncom.c.d\n",
                {"com.a.b", "com.c.d"},
                true,
                "com.c.d"},
           Case{"// sort\r\ncom.a.b\r\n// other\r\ncom.x.y\r\n", {"com.a.b"}, false, ""},
           Case{"// badge\nhide", {}, false, ""},
           Case{"com.a.b\n// button", {}, false, ""},
           Case{"", {}, false, ""},
       }) {
    SCOPED_TRACE(c.text);
    const DisplaySettings s = ParseSettings(c.text);
    EXPECT_EQ(s.sortedList, c.sorted);
    EXPECT_EQ(s.showBadge, c.badge);
    EXPECT_EQ(s.buttonIconID, c.button);
  }
}

TEST(MoreGamesOrder, SortedGamesComeFirstThenTheRestAsTheyStood) {
  Catalogue games = {
      {"com.a.a", "", ""}, {"com.b.b", "", ""}, {"com.c.c", "", ""}, {"com.d.d", "", ""}};
  // The unknown id adds nothing and the second "com.c.c" moves nothing, so c and a lead and b and
  // d follow in their old order.
  SortGames(games, {"com.c.c", "com.unknown.x", "com.a.a", "com.c.c"});
  EXPECT_EQ(Ids(games), (std::vector<std::string>{"com.c.c", "com.a.a", "com.b.b", "com.d.d"}));
}

TEST(MoreGamesCache, RoundTripsAndSurvivesBadText) {
  const Catalogue games = {{"com.a.a", "https://i.example/a", "https://s.example/a"},
                           {"com.b.b", "https://i.example/b", "https://s.example/b"}};
  // Icons and links are stored as two separate texts, and decoding joins them again by game id.
  const std::string icons = EncodeCache(games, CacheField::Icon);
  const std::string links = EncodeCache(games, CacheField::Link);
  const Catalogue back = DecodeCache(icons, links, 10);
  ASSERT_EQ(Ids(back), Ids(games));
  EXPECT_EQ(back[1].icon, games[1].icon);
  EXPECT_EQ(back[1].link, games[1].link);
  EXPECT_EQ(DecodeCache(icons, links, 1).size(), 1u);
  EXPECT_TRUE(DecodeCache("{broken", links, 10).empty());
  EXPECT_TRUE(DecodeCache(icons, "", 10).empty()) << "a game without its link";
  // Both texts carry this key, so the entry is dropped for its id and not for lack of a link.
  const char* unsafe = R"({"games":[{"key":"../../x.y","value":"https://i.example/a"}]})";
  EXPECT_TRUE(
      DecodeCache(unsafe, R"({"games":[{"key":"../../x.y","value":"https://s/a"}]})", 10).empty());
}

TEST(MoreGamesCache, IconFilesOnlyForPackageIds) {
  EXPECT_EQ(IconFile("/data", "com.velmora.one"), "/data/MoreGames/com.velmora.one.dat");
  // The id becomes part of a file path, so separators of either kind are refused, as are an empty
  // id and one without a dot; the answer is then an empty path.
  for (const char* id : {"../../etc/passwd", "com.x/../../y", "", "com.x\\y", "single"}) {
    EXPECT_EQ(IconFile("/data", id), "") << id;
  }
}

}  // namespace
