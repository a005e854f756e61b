#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "MenuFixture.h"
#include "core/StoreLinks.h"
#include "menu/MoreGames.h"
#include "platform/gfx/PngFile.h"
#include "platform/storage/AtomicFile.h"

namespace menu::testing {
namespace {

constexpr const char* kList = "https://velmora.example/more/games.json";

// The catalogue on an engine of its own, with the web in the test's hands: each address gives
// the reply it is set to, or nothing.
struct MoreGamesFixture : MenuFixture {
  std::map<std::string, std::string> web;
  std::vector<std::pair<std::string, std::size_t>> asked;
  MoreGamesFetch previous = MoreGamesWeb();
  std::string png;
  std::vector<std::map<std::string, platform::Sprite>> iconEvents;
  platform::Subscription icons = MG_Events::onLoadIconComplete.Subscribe(
      [this](const MG_Pictures& p, const MG_Links&) { iconEvents.push_back(p); });

  MoreGamesFixture() : MenuFixture(GameMode::Offline) {
    MoreGamesWeb() = [this](const std::string& url, std::size_t cap,
                            std::function<void(std::optional<std::string>)> done) {
      asked.emplace_back(url, cap);
      auto it = web.find(url);
      if (it == web.end()) return done(std::nullopt);
      done(it->second);
    };
    const std::string file = platform::storage::DataFolder() + "/icon.png";
    EXPECT_TRUE(platform::SavePng(platform::PixelImage(8, 8), file));
    EXPECT_TRUE(platform::storage::ReadFile(file, png));
  }
  ~MoreGamesFixture() override { MoreGamesWeb() = previous; }

  MG_OwnServer* Source(const std::string& settingsUrl = "", bool cachedIcons = false) {
    auto* o = platform::SceneObject::Create("MoreGames");
    if (!settingsUrl.empty()) o->AddComponent<MG_AdditionSettings>()->URL = settingsUrl;
    // Its address is set before it wakes, as the scene's data would.
    o->SetActive(false);
    auto* s = o->AddComponent<MG_OwnServer>();
    s->DeveloperID = kList;
    s->AlwaysUseCachedIcons = cachedIcons;
    o->SetActive(true);
    return s;
  }
  static std::vector<std::string> Ids(const MG_MoreGames& s) {
    std::vector<std::string> ids;
    for (const auto& g : s.GamesData->games) ids.push_back(g.id);
    return ids;
  }
};

const char* kTwoGames = R"({"games":[
  {"bundleid":"com.velmora.one","icon":"one.png","path":"https://store.example/one"},
  {"bundleid":"com.velmora.two","icon":"two.png","path":"https://store.example/two"}]})";

TEST(MoreGames, AServerListIsReadCachedAndItsIconsKeptOnDisk) {
  MoreGamesFixture f;
  f.web[kList] = kTwoGames;
  f.web["https://velmora.example/more/one.png"] = f.png;
  f.web["https://velmora.example/more/two.png"] = "not an image";
  MG_OwnServer* s = f.Source();
  EXPECT_EQ(MoreGamesFixture::Ids(*s),
            (std::vector<std::string>{"com.velmora.one", "com.velmora.two"}));
  ASSERT_EQ(f.iconEvents.size(), 1u);
  EXPECT_EQ(f.iconEvents[0].size(), 1u) << "the broken icon is skipped";
  EXPECT_TRUE(f.iconEvents[0].contains("com.velmora.one"));
  const std::string kept = platform::storage::DataFolder() + "/MoreGames/com.velmora.one.dat";
  std::string bytes;
  EXPECT_TRUE(platform::storage::ReadFile(kept, bytes));
  EXPECT_EQ(bytes, f.png);
  for (const auto& [url, cap] : f.asked) {
    EXPECT_EQ(cap, url == kList ? MG_MoreGames::kMaxPageBytes : MG_LoadIcons::kMaxIconBytes) << url;
  }
  // The next run starts from the cache, and a failed read keeps it.
  f.web.clear();
  bool result = true;
  MG_Events::ReadStoreData([&](bool ok) { result = ok; }, false);
  EXPECT_FALSE(result);
  f.iconEvents.clear();
  MG_OwnServer* again = f.Source("", true);
  EXPECT_EQ(MoreGamesFixture::Ids(*again), MoreGamesFixture::Ids(*s));
  ASSERT_EQ(f.iconEvents.size(), 1u) << "the kept list is shown, its icon from the disk";
  EXPECT_TRUE(f.iconEvents[0].contains("com.velmora.one"));
}

TEST(MoreGames, BadRepliesShowNothingAndKeepTheCache) {
  MoreGamesFixture f;
  f.web[kList] = kTwoGames;
  f.Source();
  for (const char* reply :
       {"{not json", R"({"games":"x"})", R"({"games":[{"bundleid":"../x"}]})"}) {
    SCOPED_TRACE(reply);
    f.web[kList] = reply;
    MG_OwnServer* s = f.Source();
    EXPECT_EQ(MoreGamesFixture::Ids(*s).size(), 2u);
  }
}

TEST(MoreGames, SettingsOrderTheCatalogueAndTheLastTextStandsInWhenOffline) {
  MoreGamesFixture f;
  const std::string settings = "https://velmora.example/more/settings.txt";
  f.web[kList] = kTwoGames;
  f.web[settings] = "// sort\ncom.velmora.two\n// badge\nshow\n";
  bool badge = false;
  platform::Subscription seen = MG_Events::onSettingsReadComplete.Subscribe(
      [&](bool b, const std::string&, const std::vector<std::string>&) { badge = b; });
  MG_OwnServer* s = f.Source(settings);
  EXPECT_EQ(MoreGamesFixture::Ids(*s),
            (std::vector<std::string>{"com.velmora.two", "com.velmora.one"}));
  EXPECT_TRUE(badge);
  f.web.erase(settings);
  badge = false;
  s = f.Source(settings);
  EXPECT_TRUE(badge);
  EXPECT_EQ(MoreGamesFixture::Ids(*s).front(), "com.velmora.two");
}

}  // namespace
}  // namespace menu::testing
