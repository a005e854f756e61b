/*
 * Checks how PlayerPreference maps typed settings onto the shared PreferencesStore: first launch
 * defaults, the stored form of bools and enums, the coin event, and free-form keys. Each test runs
 * against a prefs.json in its own temporary folder. Values can be looked at through the accessors,
 * through the shared store, or through a second store opened on the same file.
 */
#include <gtest/gtest.h>

#include <variant>

#include "core/GameSkins.h"
#include "core/PlayerPreference.h"
#include "core/TempFolder.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using platform::storage::PreferencesStore;

class PlayerPreferenceTest : public ::testing::Test {
 protected:
  // dir is built before SetUp runs and removed after TearDown, so the shared store is moved off
  // the file while the folder still exists.
  void SetUp() override { PreferencesStore::ResetShared(dir.File("prefs.json")); }
  void TearDown() override {
    PreferencesStore::ResetShared("");
    // The login hook and the skin are static and would otherwise change how coins behaves in later
    // tests.
    PlayerPreference::loggedInToCurrentSession = nullptr;
    GameSkinData::SetGameSkin(nullptr);
  }
  // Opens a separate store on the same path, so it shows what was really written and not what the
  // shared store holds in memory.
  std::map<std::string, PreferencesStore::Value> OnDisk() {
    return PreferencesStore(dir.File("prefs.json")).values();
  }
  TempFolder dir;
};

TEST_F(PlayerPreferenceTest, FirstLaunchLeavesExactlyTheResetKeysOnDiskAndRunsOnce) {
  PreferencesStore::Shared().SetString("stale", "x");
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  // The whole map is compared, so the earlier "stale" key must be gone and no further key may
  // appear. Settings without an entry, such as the name, then answer with their defaults.
  const std::map<std::string, PreferencesStore::Value> expected{
      {"1", 1},        {"isSFXEnabled", 1}, {"isMusicEnabled", 1},
      {"coins", 1000}, {"avatarIndex", 0},  {"didShowTutorial", 1}};
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_EQ(PlayerPreference::playerName(), "Player");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::en);

  // Saving and reopening the store imitates a second launch. A repeated reset would bring the
  // coins back to 1000 instead of leaving 5.
  PlayerPreference::coins(5);
  PlayerPreference::Save();
  PreferencesStore::ResetShared(dir.File("prefs.json"));
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  EXPECT_EQ(PlayerPreference::coins(), 5);
}

TEST_F(PlayerPreferenceTest, EncodingsOfBoolsAndEnums) {
  auto& store = PreferencesStore::Shared();
  // A bool is stored as an int, and 2 reads as false, so not every non-zero value means true.
  store.SetInt("didRate", 2);
  EXPECT_FALSE(PlayerPreference::didRate());
  PlayerPreference::didRate(true);
  EXPECT_EQ(store.GetInt("didRate"), 1);
  PlayerPreference::loginType(LoginType::Guest);
  EXPECT_EQ(store.GetString("loginType"), "Guest");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  // Enum names must match exactly: "guest" in lower case is unknown and falls back to None.
  for (const char* unknown : {"guest", "Twitter", ""}) {
    store.SetString("loginType", unknown);
    EXPECT_EQ(PlayerPreference::loginType(), LoginType::None) << unknown;
  }
  // A value of the wrong type under the key is treated like an unknown name, even though 2 might
  // look like an enum value.
  store.SetInt("loginType", 2);
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  PlayerPreference::defaultSelectedLangCode(LanguageCode::pt);
  EXPECT_EQ(store.GetString("defaultSelectedLangCode"), "pt");
}

TEST_F(PlayerPreferenceTest, CoinEventFollowsTheBalanceThatIsShown) {
  std::vector<std::pair<int, int>> seen;
  PlayerPreference::coins(1000);  // no subscriber: nothing to raise
  auto sub = PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.Subscribe(
      [&](int from, int to) { seen.emplace_back(from, to); });
  // Raises (1000, 900), the old balance and the new one. The later change to 800 is stored but
  // adds no event, so the list keeps a single pair.
  PlayerPreference::coins(900);
  PlayerPreference::loggedInToCurrentSession = [] { return true; };
  auto skins = std::make_shared<OvraUiFramework::GameSkins>();
  skins->skins.push_back({std::make_shared<GameData>(), std::make_shared<UIData>()});
  GameSkinData::SetGameSkin(skins);  // an online build, logged in: the backend balance shows
  PlayerPreference::coins(800);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1000, 900}}));
  EXPECT_EQ(PlayerPreference::coins(), 800);
}

TEST_F(PlayerPreferenceTest, GenericKeys) {
  // The tick count is far beyond the range of a 32-bit int, and keeping it as text preserves every
  // digit.
  PlayerPreference::SetString("LastFreeTurnTimeTicks", "638000000000000000");
  PlayerPreference::SetFloat("volume", 0.5f);
  EXPECT_TRUE(PlayerPreference::HasKey("LastFreeTurnTimeTicks"));
  EXPECT_EQ(PlayerPreference::GetFloat("volume"), 0.5f);
  PlayerPreference::DeleteKey("volume");
  // Once deleted, the key yields the default given by the caller.
  EXPECT_EQ(PlayerPreference::GetFloat("volume", 2), 2);
}

}  // namespace
