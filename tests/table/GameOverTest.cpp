/*
 * Covers the end of a match: what each place pays, what the device's own player is credited, and
 * how the standings are laid out. Phases set by hand decide the ranking, then the game-over screen
 * is opened and its rows, the profile and the played sounds are read. The own player takes row 0
 * whatever his place, and the others follow in ranking order. Balances are noted just before the
 * end, so the differences belong to the game-over screen alone.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "table/UIGameOverPanel.h"

namespace Velmora::Testing {
namespace {

struct PayoutCase {
  int bet, seats, rank, payout;
};

// The payout is the bet times the seats minus the place, counted from 0: second of four at 100
// pays 100 * (4 - 1) = 300. A place below 0 is treated as first, and neither a place past the
// seats nor a negative bet goes below 0.
TEST(GameOverPayoutTest, StakeTimesTheSeatsBelowThePlace) {
  const PayoutCase cases[] = {
      {100, 4, 0, 400},  {100, 4, 1, 300},  {100, 4, 2, 200},
      {100, 4, 3, 100},  {500, 3, 0, 1500}, {100, 4, 9, 0},  // a place past the seats pays nothing
      {100, 4, -3, 400},                                     // nor more than the first place
      {-100, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bet) + " " + std::to_string(c.rank));
    EXPECT_EQ(UIGameOverScreenPlayer::Payout(c.bet, c.seats, c.rank), c.payout);
  }
}

class GameOverTest : public ::testing::Test, public HudFixture {
 protected:
  UIGameOverPanel& panel() { return *controller->uiGameOverPanel; }
  UIGameOverScreenPlayer& row(int i) { return *panel().players[static_cast<std::size_t>(i)]; }
  std::string reward(int i) { return row(i).rewardLabel->text; }
  bool shown(int i) { return row(i).sceneObject()->activeSelf(); }
  // The game-over screen up and its standings filled.
  void EndMatch() {
    controller->ShowGameOverScreen();
    RunFor(1);
  }
  int Count(const std::string& clip) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& s : sfx.shots) n += s.clip == clip;
    return n;
  }
};

struct OwnRowCase {
  // The higher phase ranks better: {3, 9, 5, 1} puts seat 0 third, behind the 9 and the 5.
  std::vector<int> phases;  // seat 0 is this device's player
  int coins, xp, wins;
  const char* sound;
  std::vector<std::string> rewards;  // row by row
};

class GameOverCreditsTest : public GameOverTest,
                            public ::testing::WithParamInterface<OwnRowCase> {};

TEST_P(GameOverCreditsTest, OnlyTheOwnRowCreditsAndOnlyOnce) {
  const OwnRowCase c = GetParam();
  StartHud();
  RunFor(1.1);  // past the start-of-match credits
  StartOnline(4, PlayModes::OnlineRandom, 100);
  SetPhases(c.phases);
  const int before = profile.coins;
  // Taken after the start credits have arrived; any earlier, their 100 xp would be counted as part
  // of the result.
  const int xpBefore = profile.xp;
  EndMatch();
  EXPECT_EQ(profile.coinsAdded, c.coins);
  EXPECT_EQ(profile.coins, before + c.coins);
  // Counts the credits as well as the sum, so a payout split in two or given twice would show.
  EXPECT_EQ(profile.coinCredits, 1);
  EXPECT_EQ(profile.xp - xpBefore, c.xp);
  EXPECT_EQ(profile.wins, c.wins);
  EXPECT_EQ(profile.achievements["win1game"], c.wins);
  EXPECT_EQ(profile.achievements["win20games"], c.wins);
  EXPECT_EQ(Count(c.sound), 1);
  // Each row shows what its place pays; the rows after the first follow the ranking.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reward(i), c.rewards[static_cast<std::size_t>(i)]);

  // Shown again, refreshed: nothing more is credited.
  controller->ShowGameOverScreen();
  // The panel is filled again both through the screen and directly through Init, and neither way
  // may pay a second time.
  panel().Init(true, manager.GetPlayersInWinningOrder(), manager.localPlayer());
  RunFor(1);
  EXPECT_EQ(profile.coinCredits, 1);
  EXPECT_EQ(profile.xp - xpBefore, c.xp);
  EXPECT_EQ(profile.wins, c.wins);
}

// First, third and last place at a bet of 100. The own row comes first, so the last case reads
// 100, then 400, 300 and 200 for the phases 9, 5 and 1. A win gives 200 xp, the other two places
// 50, and last place has a sound of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOverCreditsTest,
    ::testing::Values(
        OwnRowCase{{9, 5, 3, 1}, 400, 200, 1, "FX/LevelWin", {"400", "300", "200", "100"}},
        OwnRowCase{{3, 9, 5, 1}, 200, 50, 0, "FX/LevelLose", {"200", "400", "300", "100"}},
        OwnRowCase{
            {0, 9, 5, 1}, 100, 50, 0, "FX/VoiceYouLostTheGame", {"100", "400", "300", "200"}}));

TEST_F(GameOverTest, OfflineNoCoinsChangeHands) {
  StartHud();
  RunFor(1.1);  // past the start-of-match credits
  StartOffline(3);
  SetPhases({9, 2, 4});
  // Planted so that its removal at the game over can be seen.
  saves.entries["offlinesavedgame"] = "{}";
  const int xpBefore = profile.xp;
  EndMatch();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reward(i), "-");
  // Three seats leave the fourth row without a player, so it is hidden.
  EXPECT_FALSE(shown(3));
  EXPECT_EQ(profile.coinCredits, 0);
  // Winning offline still earns xp and a counted win; it is the coins that stay untouched.
  EXPECT_EQ(profile.xp - xpBefore, 200);
  EXPECT_EQ(profile.wins, 1);
  EXPECT_TRUE(saves.entries.empty()) << "the save goes at the game over";
}

TEST_F(GameOverTest, RowsListTheOwnPlayerFirstThenTheRanking) {
  StartHud();
  RunFor(1.1);  // past the start-of-match credits
  StartOnline(4, PlayModes::OnlineRandom, 100);
  // Seat 1 leads with 9, then seat 3 with 7, seat 0 with 5 and seat 2 with 2. Row 0 therefore
  // reads "3rd", and the other rows go on with 1st, 2nd and 4th.
  SetPhases({5, 9, 2, 7});
  manager.gameInstance()->players()[1]->CreatePlayerProfile(
      PlayerProfileCC("<b>Alexandrina</b>", "", 1, "", 0), false);
  EndMatch();
  EXPECT_EQ(row(0).standingLabel->text, "3rd");
  EXPECT_EQ(row(1).standingLabel->text, "1st");
  EXPECT_EQ(row(2).standingLabel->text, "2nd");
  EXPECT_EQ(row(3).standingLabel->text, "4th");
  // The name is cut first and escaped afterwards: "<b>" and "Alexand" make the ten characters, and
  // the tag is shown as letters.
  EXPECT_EQ(row(1).nameLabel->text, platform::EscapeRichText("<b>Alexand")) << "10 characters";
  // The winner's glow is on his row only, never on the own row (which has none).
  EXPECT_EQ(row(0).winFlashAnimation, nullptr);
  EXPECT_TRUE(row(1).winFlashAnimation->sceneObject()->activeSelf());
  EXPECT_FALSE(row(2).winFlashAnimation->sceneObject()->activeSelf());
  // Gives the opening part of the glow time to finish and hand over to its loop.
  RunFor(1);
  EXPECT_EQ(row(1).winFlashAnimation->currentSequence(), "win_loop");
}

}  // namespace
}  // namespace Velmora::Testing
