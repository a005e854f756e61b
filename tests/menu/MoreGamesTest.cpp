/*
 * Checks the catalogue of further games in two stages: bare sources and a button driven by events,
 * then the window inside a running menu. The fixtures put their own functions into process-wide
 * slots for the web and the program opener, so the replies must be set before a source wakes. A
 * reply is delivered inside the request itself unless `hold` is set, which is why a whole read is
 * over when Source returns. Results come back through the MG_Events subscriptions, the source's
 * own list and the cells of the window's grid.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

#include "MenuFixture.h"
#include "core/StoreLinks.h"
#include "menu/MoreGames.h"
#include "platform/app/Desktop.h"
#include "platform/gfx/PngFile.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Graphic.h"

namespace menu::testing {
namespace {

constexpr const char* kList = "https://velmora.example/more/games.json";

// The catalogue on an engine of its own, with the web in the test's hands: each address gives
// the reply it is set to, or nothing.
struct MoreGamesFixture : MenuFixture {
  // Keyed by the full address, query included. An address without an entry answers nullopt, which
  // plays a failed read.
  std::map<std::string, std::string> web;
  std::vector<std::pair<std::string, std::size_t>> asked;
  // While set, requests wait in `held` for the test to answer them.
  bool hold = false;
  std::vector<std::function<void(std::optional<std::string>)>> held;
  // Copied before the constructor body replaces the slot, so the destructor can put it back.
  MoreGamesFetch previous = MoreGamesWeb();
  std::string png;
  std::vector<std::map<std::string, platform::Sprite>> iconEvents;
  // The handler writes to iconEvents, which is declared first and so outlives this member.
  platform::Subscription icons =
      MG_Events::onLoadIconComplete.Subscribe([this](const MG_IconList& p, const MG_Links&) {
        iconEvents.emplace_back(p.begin(), p.end());
      });

  MoreGamesFixture() : MenuFixture(GameMode::Offline) {
    MoreGamesWeb() = [this](const std::string& url, std::size_t cap,
                            std::function<void(std::optional<std::string>)> done) {
      asked.emplace_back(url, cap);
      if (hold) return held.push_back(std::move(done));
      auto it = web.find(url);
      if (it == web.end()) return done(std::nullopt);
      done(it->second);
    };
    // Saved and read back to get the encoded bytes of a real picture, which the tests serve as an
    // icon reply.
    const std::string file = platform::storage::DataFolder() + "/icon.png";
    EXPECT_TRUE(platform::SavePng(platform::PixelImage(8, 8), file));
    EXPECT_TRUE(platform::storage::ReadFile(file, png));
  }
  ~MoreGamesFixture() override { MoreGamesWeb() = previous; }

  // Wakes a source with its fields filled in. An empty settingsUrl adds no settings component, so
  // the list keeps the server's order.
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

// Icon names are relative to the list's folder: `one.png` is asked for beside games.json, under
// `more/`.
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
  // The file is named after the bundle id, not the icon's name, and holds the bytes as they
  // arrived.
  const std::string kept = platform::storage::DataFolder() + "/MoreGames/com.velmora.one.dat";
  std::string bytes;
  EXPECT_TRUE(platform::storage::ReadFile(kept, bytes));
  EXPECT_EQ(bytes, f.png);
  for (const auto& [url, cap] : f.asked) {
    EXPECT_EQ(cap, url == kList ? MG_MoreGames::kMaxPageBytes : MG_LoadIcons::kMaxIconBytes) << url;
  }
  // The next run starts from the cache, and a failed read keeps it.
  f.web.clear();
  // Starts true, so a callback that never comes fails the check as well.
  bool result = true;
  MG_Events::ReadStoreData([&](bool ok) { result = ok; }, false);
  EXPECT_FALSE(result);
  f.iconEvents.clear();
  // With the web emptied, the list can only come from the cache and the icon from the file kept
  // above.
  MG_OwnServer* again = f.Source("", true);
  EXPECT_EQ(MoreGamesFixture::Ids(*again), MoreGamesFixture::Ids(*s));
  ASSERT_EQ(f.iconEvents.size(), 1u) << "the kept list is shown, its icon from the disk";
  EXPECT_TRUE(f.iconEvents[0].contains("com.velmora.one"));
}

TEST(MoreGames, BadRepliesShowNothingAndKeepTheCache) {
  MoreGamesFixture f;
  f.web[kList] = kTwoGames;
  f.Source();
  // The replies fail in different ways: text that does not parse, `games` of the wrong type, and
  // an id that would lead out of the icon folder, since ids become file names. The two games
  // cached by the first source must survive them.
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
  // A `//` line names a section and the lines after it are its entries. The sort section names
  // just one game, so that one moves to the front and the other follows.
  f.web[settings] = "// sort\ncom.velmora.two\n// badge\nshow\n";
  bool badge = false;
  platform::Subscription seen = MG_Events::onSettingsReadComplete.Subscribe(
      [&](bool b, const std::string&, const std::vector<std::string>&) { badge = b; });
  MG_OwnServer* s = f.Source(settings);
  EXPECT_EQ(MoreGamesFixture::Ids(*s),
            (std::vector<std::string>{"com.velmora.two", "com.velmora.one"}));
  EXPECT_TRUE(badge);
  // Without a reply for the settings, the badge and the order below can only come from the text
  // kept from the first read.
  f.web.erase(settings);
  badge = false;
  s = f.Source(settings);
  EXPECT_TRUE(badge);
  EXPECT_EQ(MoreGamesFixture::Ids(*s).front(), "com.velmora.two");
}

TEST(MoreGames, TheButtonShowsItsBadgeAndItsGameOnceTheyAreKnown) {
  MoreGamesFixture f;
  auto* o = platform::RectTransform::Create("MoreGamesButton")->sceneObject();
  // Kept inactive until Badge and ButtonImage are set, because waking already hides both.
  o->SetActive(false);
  auto* button = o->AddComponent<MG_OpenButton>();
  button->Badge =
      platform::RectTransform::Create("Badge", o->GetComponent<platform::RectTransform>())
          ->sceneObject();
  button->ButtonImage =
      platform::RectTransform::Create("Icon", o->GetComponent<platform::RectTransform>())
          ->sceneObject()
          ->AddComponent<platform::Image>();
  o->SetActive(true);
  EXPECT_FALSE(button->Badge->activeSelf());
  EXPECT_FALSE(button->ButtonImage->sceneObject()->activeSelf());
  MG_Events::OnAddSettingsReadComlete(true, "com.velmora.two", {});
  EXPECT_TRUE(button->Badge->activeSelf());
  platform::Sprite one, two;
  one.name = "one";
  two.name = "two";
  // A set of icons without com.velmora.two, the game named by the settings event, leaves the image
  // hidden.
  MG_Events::OnLoadIconsComplete({{"com.velmora.one", one}}, {});
  EXPECT_FALSE(button->ButtonImage->sceneObject()->activeSelf()) << "not its game";
  MG_Events::OnLoadIconsComplete({{"com.velmora.one", one}, {"com.velmora.two", two}}, {});
  ASSERT_TRUE(button->ButtonImage->sceneObject()->activeSelf());
  EXPECT_EQ(button->ButtonImage->sprite->name, "two");
}

// The menu with the window built in, the skin's developer page on a store of the test's, and
// the desktop's opener recording what it is asked to open.
struct MoreGamesWindowFixture : MoreGamesFixture {
  // The store's base link plus the developer id from the skin, with its space written as `+`.
  static constexpr const char* kPage =
      "https://store.example/store/apps/developer?id=Velmora+Games";
  static constexpr const char* kSettings = "https://velmora.example/more/settings.txt";

  MoreGamesWindowFixture() {
    account::testing::UseSkin(GameMode::Offline, "velmora",
                              R"(, "_androidDeveloperID": "Velmora Games", "_baseGoogleLink": 1)");
    StoreLinks::Set({"https://store.example/", "", kSettings});
    platform::spawnProgram() = [this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return platform::Ok();
    };
    std::string page;
    // The cover addresses have no scheme and ask for w96, while the replies below are kept under
    // http and w160: the reader is expected to complete the address and swap the size. beta gets
    // no reply, so it ends up without an icon.
    for (const char* id : {"alpha", "beta", "gamma"}) {
      page += std::string(R"(<div data-cover-small="//img.example/)") + id +
              R"(=w96"><a class="title" href="/store/apps/details?id=com.maker.)" + id + R"(">)";
    }
    web[kPage] = page;
    web["http://img.example/alpha=w160"] = png;
    web["http://img.example/gamma=w160"] = png;
    web[kSettings] = "// sort\ncom.maker.gamma\n";
    AtMenu();
  }
  // The recorder writes to `opened`, a member of this fixture, so it must be out of the slot
  // before the members go.
  ~MoreGamesWindowFixture() override {
    platform::spawnProgram() = nullptr;
    StoreLinks::Set({});
  }
  void AtMenu() {
    Device d;
    d.storedProfile = true;
    d.languageChosen = true;
    Hold(d);
    StartMenu();
    Run(4);
  }
  // The search passes true to reach inactive objects, since the cancel test asks for the panel
  // while its window is hidden.
  UIMoreGamesPanel& Panel() {
    auto* panel = menu->GetWindow(UIWindows::MoreGamesWindow)
                      ->sceneObject()
                      ->GetComponentInChildren<UIMoreGamesPanel>(true);
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  void Open() {
    menu->ShowWindow(UIWindows::MoreGamesWindow);
    Run(1);
  }
  void Close() {
    menu->HideWindow(UIWindows::MoreGamesWindow, {});
    Run(1);
  }

  std::vector<std::vector<std::string>> opened;
};

TEST(MoreGamesWindow, DormantUntilShownThenEachIconOpensItsStorePage) {
  MoreGamesWindowFixture f;
  EXPECT_TRUE(f.asked.empty()) << "the menu reads no catalogue on its own";
  f.Open();
  EXPECT_TRUE(f.Showing(UIWindows::MoreGamesWindow));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  UIMoreGamesPanel& panel = f.Panel();
  EXPECT_EQ(panel.AlreadyCreated, (std::vector<std::string>{"com.maker.gamma", "com.maker.alpha"}))
      << "in the settings' order, the game without an icon left out";
  ASSERT_EQ(panel.grid->childCount(), 2u);
  auto* first = panel.grid->sceneObject()->GetChild(0)->GetComponent<UIMoreGamesItem>();
  ASSERT_NE(first, nullptr);
  first->button->TriggerClick();
  f.Run(0.5);
  EXPECT_EQ(f.opened,
            (std::vector<std::vector<std::string>>{
                {"xdg-open", "https://store.example/store/apps/details?id=com.maker.gamma"}}));
  // Shown again, the window reads again and adds no second cell for a game.
  f.Close();
  f.Open();
  EXPECT_EQ(panel.grid->childCount(), 2u);
}

TEST(MoreGamesWindow, CancellingTheWaitClosesTheWindowAndALateAnswerAddsNothing) {
  MoreGamesWindowFixture f;
  // Set before the window opens, so its first request, the one for the settings, stays unanswered
  // and the loading screen remains up.
  f.hold = true;
  f.Open();
  ASSERT_TRUE(DialogBox::showingLoadingScreen());
  ASSERT_TRUE(f.dialog().cancelLoadingButton->sceneObject()->activeSelf());
  f.dialog().cancelLoadingButton->TriggerClick();
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::MoreGamesWindow));
  // The settings' answer comes late; the page and the icons follow at once.
  f.hold = false;
  for (auto& done : std::exchange(f.held, {})) done(std::nullopt);
  f.Run(1);
  // Settings and page make two requests, so more than three means icons were asked for too: the
  // empty grid comes from the cancelling, not from a read that stopped early.
  EXPECT_GT(f.asked.size(), 3u);
  EXPECT_EQ(f.Panel().grid->childCount(), 0u);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
}

}  // namespace
}  // namespace menu::testing
