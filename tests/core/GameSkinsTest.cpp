/*
 * Writes small JSON skin folders to disk and checks what GameSkins::Load makes of them: the list,
 * the skin in use, and the error text when a file is bad. Tests that need made-up data build it in
 * a TempFolder through Write, while one loads the real assets folder found through an environment
 * variable. Data flows from skins.json to the game and UI files it names, then out through
 * currentGameData and currentUIData.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameSkins.h"
#include "core/TempFolder.h"

namespace {

using OvraUiFramework::GameSkins;

// Parent folders are made first because an ofstream does not create them, and names such as
// "gamedata/1.json" need one. The temporary stream closes at the end of its statement, so the text
// is on disk before a following Load reads it.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(GameSkins, TheShippedSkinLoads) {
  // VELMORA_SOURCE_DIR must be set for this test, since a std::string cannot be built from the
  // null that getenv returns for an unset variable.
  auto skins = GameSkins::Load(std::string(std::getenv("VELMORA_SOURCE_DIR")) + "/assets");
  ASSERT_EQ(skins->skins.size(), 1u);
  const GameData& data = skins->currentGameData();
  EXPECT_EQ(data.gameMode(), GameMode::Online);
  EXPECT_GT(data.rewardAdCoins(), 0);
  EXPECT_FALSE(data.guestAvatars().empty());
  EXPECT_EQ(data.gameTitle(), "Velmora");
}

TEST(GameSkins, IndexBeyondTheListTakesTheLastSkin) {
  TempFolder dir;
  Write(dir.File("a.json"), R"({"_gameTitle":"A"})");
  Write(dir.File("b.json"), R"({"_gameTitle":"B","_gameMode":1})");
  Write(dir.File("ui.json"), R"({"buttonStyles":[{"name":"x"}]})");
  // Index 5 with two entries must come down to the last one, index 1, which is why B and its
  // offline mode are expected below.
  Write(dir.File("skins.json"), R"({"skinIndex":5,"skins":[{"gameData":"a.json","uiData":"ui.json"},
                                     {"gameData":"b.json","uiData":"ui.json"}]})");
  auto skins = GameSkins::Load(dir.path());
  EXPECT_EQ(skins->currentGameData().gameTitle(), "B");
  EXPECT_EQ(skins->currentGameData().gameMode(), GameMode::Offline);
  EXPECT_EQ(skins->currentUIData().buttonStyles.size(), 1u);
  // Emptying the list after a good load shows that the range is checked when the skin is asked
  // for, not just while loading.
  skins->skins.clear();
  EXPECT_THROW(skins->currentGameData(), std::out_of_range);
}

TEST(GameSkins, AnEmptyListIsFilledFromTheDataFolders) {
  TempFolder dir;
  Write(dir.File("skins.json"), R"({"skins":[]})");
  Write(dir.File("gamedata/1.json"), R"({"_gameTitle":"One"})");
  Write(dir.File("gamedata/2.json"), R"({"_gameTitle":"Two"})");
  Write(dir.File("uidata/1.json"), R"({"buttonStyles":[]})");
  auto skins = GameSkins::Load(dir.path());
  ASSERT_EQ(skins->skins.size(), 2u);
  EXPECT_EQ(skins->skins[1].gameData->gameTitle(), "Two");
  ASSERT_NE(skins->skins[1].uiData, nullptr);
  // Two game files and one UI file loaded above, with a UI set for the second skin too. Now three
  // UI files stand against two game files, and that load has to throw.
  Write(dir.File("uidata/2.json"), "{}");
  Write(dir.File("uidata/3.json"), "{}");
  EXPECT_THROW(GameSkins::Load(dir.path()), SkinDataError);
}

TEST(GameSkins, BrokenFilesNameTheirReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"{", "skins.json: not JSON"},
      {R"({"skinIndex":"1"})", "skinIndex"},
      {R"({"skins":[{"gameData":"missing.json","uiData":"ui.json"}]})",
       "missing.json: cannot be read"},
      {R"({"skins":[{"gameData":"bad.json","uiData":"ui.json"}]})", "_rewardAdCoins"},
      {R"({"skins":[{"uiData":"ui.json"}]})", "gameData"},
  };
  // A fresh folder per case keeps files from leaking between cases. missing.json is deliberately
  // never written, while bad.json and ui.json exist for the cases that name them.
  for (const auto& [skinsText, reason] : cases) {
    TempFolder dir;
    Write(dir.File("skins.json"), skinsText);
    Write(dir.File("bad.json"), R"({"_rewardAdCoins":"lots"})");
    Write(dir.File("ui.json"), "{}");
    try {
      GameSkins::Load(dir.path());
      ADD_FAILURE() << skinsText;
    } catch (const SkinDataError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
