/*
 * Saves a running offline match and brings it back, checking what survives the trip, when play
 * starts again and what happens when the stored text is unusable. Most of the work goes through
 * the manager: one helper builds and saves a match, another asks for a resume, and a failed read
 * ends in a freshly dealt match. The fixture's store is filled or altered directly to produce bad
 * input, while the last test swaps in a disk-backed store. Time moves only through Advance, so
 * delays are checked to a hundredth of a second.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MatchFixture.h"
#include "match/OfflineSave.h"
#include "platform/Log.h"
#include "platform/storage/DataFolder.h"

using namespace Velmora;
using namespace Velmora::Testing;

namespace {

class OfflineSaveTest : public MatchFixture {
 protected:
  // A three-seat match saved at the start of seat 2's turn, with a wild in seat 1's hand that
  // still stands for a Seven and a last move on seat 0.
  void SaveAMatchAtSeatTwo() {
    VelmoraGame& game = StartOffline(3);
    // The pending first turn would otherwise move the current seat while the match is being
    // arranged by hand.
    game.CancelSetNextPlayerTurn();
    PlayerAccess::SetCurrentIndex(game, 0);
    Player& local = *game.players()[0];
    CardPtr first = local.Hand().front();
    // This drop leaves one card on seat 0's first build pile and sets its last move. The restored
    // match must keep the former and lack the latter.
    local.OnPlayerValidDrop(CellType::BuildPile, 0, first, CardDragSourceType::Hand,
                            DropCellSides::Right, PlayerType::LocalPlayer, false);
    ASSERT_TRUE(local.lastMove());
    CardPtr wild = MakeWild(103);
    // The wild leaves the deck before it joins seat 1's hand, so card 103 is in one place when the
    // match is saved.
    game.deck->RemoveCardFromDeck(*wild);
    wild->UpdateWildCardRank(CardRank::Seven);
    PlayerAccess::hand(*game.players()[1]).push_back(wild);
    PlayerAccess::SetCurrentIndex(game, 2);
    for (const PlayerPtr& p : game.players()) {
      std::vector<int> ids;
      for (const CardPtr& c : p->Hand()) ids.push_back(c->uniqueID());
      savedHands.push_back(ids);
    }
    manager.SaveOfflineGameToDisk();
    manager.DestroyGameInstance();
  }

  // What the menu does to resume, then the manager's start.
  void Resume() {
    Game::saveLoadedGame = true;
    manager.CreateGame();
  }

  // Card ids by seat, in hand order and taken just before the save, so comparing them also catches
  // a reordered hand.
  std::vector<std::vector<int>> savedHands;
};

}  // namespace

TEST_F(OfflineSaveTest, ARestoredMatchGivesTheSavedSeatItsTurnAgain) {
  SaveAMatchAtSeatTwo();
  ASSERT_TRUE(OfflineSave::Exists());
  Resume();
  VelmoraGame* game = manager.gameInstance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->totalPlayers(), 3);
  EXPECT_EQ(Game::totalPlayers, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<int> ids;
    for (const CardPtr& c : game->players()[i]->Hand()) ids.push_back(c->uniqueID());
    EXPECT_EQ(ids, savedHands[i]);
  }
  const CardPtr& wild = game->players()[1]->Hand().back();
  EXPECT_EQ(wild->cardRank(), CardRank::Wild) << "wilds in hand come back as Wild/Black";
  EXPECT_EQ(wild->cardColor(), CardColors::Black);
  EXPECT_FALSE(game->players()[0]->lastMove());
  EXPECT_EQ(game->players()[0]->buildPileStackOne().size(), 1u);
  EXPECT_EQ(game->players()[2]->betAmount(), 0);
  EXPECT_TRUE(game->Validate().ok());

  // 1.49 s stays just short of the 1.5 s restart delay, and the next step reaches 1.51 s. Together
  // they pin the delay from both sides.
  Advance(1.49);
  EXPECT_EQ(computer.turns, 0);
  Advance(0.02);
  EXPECT_EQ(game->currentPlayerIndex(), 2);
  EXPECT_EQ(computer.turns, 1) << "seat 2 plays again 1.5 s after the restore";
  Advance(0.1);
  EXPECT_FALSE(Game::saveLoadedGame) << "cleared 1.2 s after the start";
}

TEST_F(OfflineSaveTest, ASaveThatCannotBeUsedStartsANewMatch) {
  SaveAMatchAtSeatTwo();
  const std::string good = *saves.Load(OfflineSave::kKey);
  std::string outOfRange = good;
  // The 23 characters replaced are the quoted key, the colon and the single digit 2. Index 9 lies
  // outside the three seats, 0 to 2, while the text still parses.
  outOfRange.replace(outOfRange.find("\"_currentPlayerIndex\":2"), 23, "\"_currentPlayerIndex\":9");
  std::string otherVersion = good;
  // The first 12 characters run from the opening brace through the one-digit version number, so
  // nothing but the version changes.
  otherVersion.replace(0, 12, "{\"version\":7");
  struct Case {
    const char* name;
    std::optional<std::string> text;
    OfflineSave::SaveError why;
  };
  using E = OfflineSave::SaveError;
  const Case cases[] = {
      {"missing", std::nullopt, E::Missing},
      {"corrupt", "this is no match", E::Unreadable},
      {"half-written", good.substr(0, good.size() / 2), E::Unreadable},
      {"another version", otherVersion, E::OtherVersion},
      {"no match in it", "{\"version\":1}", E::Empty},
      {"an index out of range", outOfRange, E::OutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saves.entries.clear();
    if (c.text) saves.entries[OfflineSave::kKey] = *c.text;
    OfflineSave::MatchResult read = OfflineSave::Read();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(c.why));
    platform::LogCapture log;
    // The new match needs a seat count of its own: three hands of 10 and one discard leave 77 of
    // 108 cards in the deck.
    Game::totalPlayers = 3;
    Resume();
    ASSERT_NE(manager.gameInstance(), nullptr) << "never an empty table";
    EXPECT_EQ(manager.gameInstance()->currentPlayerIndex(), -1) << "a new match";
    EXPECT_EQ(manager.gameInstance()->remainingCardsInDeck(), 108 - 1 - 30);
    EXPECT_TRUE(log.Contains("starting a new match")) << log.text();
    manager.DestroyGameInstance();
  }
}

TEST_F(OfflineSaveTest, EveryOfflineTurnStartIsSavedButNotInTheTutorial) {
  StartOffline(2);
  Advance(2.0);
  // The first turn starts at 2 s and causes one write. The counter keeps running across both
  // matches, so still reading 1 later means the tutorial wrote nothing.
  EXPECT_EQ(saves.writes, 1);
  manager.DestroyGameInstance();
  Game::showingTutorial = true;
  StartOffline(2);
  Advance(2.0);
  EXPECT_EQ(saves.writes, 1);
}

TEST_F(OfflineSaveTest, RoundTripsThroughTheObjectStoreFile) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmora-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  platform::storage::SetDataFolder(folder.string());
  SaveStore disk;
  ScopedPort<SaveStore> port(disk);
  VelmoraGame& game = StartOffline(2);
  ASSERT_TRUE(OfflineSave::Write(game));
  OfflineSave::MatchResult loaded = OfflineSave::Read();
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(loaded.value()->remainingCardsInDeck(), game.remainingCardsInDeck());
  EXPECT_EQ(loaded.value()->deck->nextUniqueID(), 108) << "the deck's id counter is kept";
  EXPECT_TRUE(OfflineSave::Delete());
  EXPECT_FALSE(OfflineSave::Exists());
  platform::storage::SetDataFolder("");
  std::filesystem::remove_all(folder);
}
