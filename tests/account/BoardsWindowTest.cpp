/*
 * Drives the leaderboard and achievements windows of a running game and reads back the cells they
 * draw. Scores of other players go to the test backend through a client of their own, the window
 * is opened, and the visible cells are gathered and sorted for checking. Requests are counted as a
 * difference from a number taken just before opening, so earlier traffic does not matter. The
 * achievements test takes its progress from JSON handed straight to the handler instead.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "account/UIAchievementsPanel.h"

namespace account::testing {
namespace {

class BoardsWindowTest : public SocialFixture {
 public:
  // Uses a client of its own, so the game's own login is left alone. The statistics can be sent
  // only after the login has answered, hence the wait between the two calls.
  void Wins(const std::string& device, int wins) {
    platform::BackendClient client(backend->address());
    bool done = false;
    client.LoginWithCustomId(device, false, "velmora", [&](auto) { done = true; });
    PumpUntil([&] { return done; });
    // Without this reset the second wait would end at once, before the scores are stored.
    done = false;
    client.UpdateStatistics({{Game::WEEKLYLEADERBOARD, wins}, {Game::HIGHSCORELEADERBOARD, wins}},
                            [&](auto) { done = true; });
    PumpUntil([&] { return done; });
  }
  UILeaderboardPanel* board() { return PanelOf<UILeaderboardPanel>(UIWindows::LeaderboardWindow); }
  // The list's cell objects in order of standing. Inactive cells are skipped because they show no
  // row, and the sort is needed because cell order is not taken to be board order.
  std::vector<UILeaderboardItem*> Rows(UILeaderboardPanelScrollView* list) {
    std::vector<UILeaderboardItem*> rows;
    for (const auto& slot : list->cells()) {
      auto* cell = dynamic_cast<UILeaderboardItem*>(list->CellObject(slot.id));
      if (cell && cell->sceneObject()->activeSelf()) rows.push_back(cell);
    }
    std::sort(rows.begin(), rows.end(),
              [](auto* a, auto* b) { return a->item->position < b->item->position; });
    return rows;
  }
};

TEST_F(BoardsWindowTest, EachTabAsksOncePerOpeningAndShowsStandingsFromOne) {
  Player("device-bob", "Bob");
  Wins("device-bob", 9);
  PlayFabManager* m = Me({});
  // The win count feeds both boards, so the player stands second with 4 behind Bob's 9.
  PlayerProfile::winCount(4);
  // The score must be on the server before the board is asked for.
  ASSERT_TRUE(Settle(*m));
  BuildWindows();
  const int before = Calls("/backend/leaderboard/top");
  Open(UIWindows::LeaderboardWindow);
  EXPECT_EQ(Calls("/backend/leaderboard/top"), before + 1) << "the all-time tab opens first";
  auto* panel = board();
  EXPECT_TRUE(panel->globalLeaderboardArrow->activeSelf());
  EXPECT_FALSE(panel->weeklyLeaderboardArrow->activeSelf());
  // Twice, so that the second showing proves the first answer is kept: the two presses and the
  // return to the all-time tab add one request together.
  for (int i = 0; i < 2; ++i) {
    panel->ShowWeeklyLeaderboard();
    PumpUntil([] { return !DialogBox::showingLoadingScreen(); });
  }
  panel->ShowGlobalLeaderboard();
  EXPECT_EQ(Calls("/backend/leaderboard/top"), before + 2) << "once per tab";
  EXPECT_FALSE(panel->globalLeaderboardScrollView->sceneObject()->activeSelf() &&
               panel->weeklyLeaderboardScrollView->sceneObject()->activeSelf());

  Frame();
  auto rows = Rows(panel->globalLeaderboardScrollView);
  ASSERT_EQ(rows.size(), 2u);
  // Positions count from 0 and the label from 1, so Bob at position 0 reads "1".
  EXPECT_EQ(rows[0]->standingLabel->text, "1") << "the backend's position 0";
  EXPECT_EQ(rows[0]->nameLabel->text, "Bob");
  EXPECT_EQ(rows[0]->scoreLabel->text, "9");
  EXPECT_FALSE(rows[0]->nameUnderline->activeSelf());
  EXPECT_EQ(rows[1]->nameLabel->text, "You");
  EXPECT_EQ(rows[1]->nameLabel->fontSize, UILeaderboardItem::kOwnFontSize);
  EXPECT_TRUE(rows[1]->nameUnderline->activeSelf());
  EXPECT_NE(rows[1]->profilePic->sprite, nullptr);

  // Closed and opened again, the rows are asked for again.
  windows->HideAllWindows(true);
  Frame();
  Open(UIWindows::LeaderboardWindow);
  // One request for the all-time tab, one for the weekly tab and one for the new opening.
  EXPECT_EQ(Calls("/backend/leaderboard/top"), before + 3);
}

TEST_F(BoardsWindowTest, AFailedBoardSaysSoAndWithoutInternetTheWindowCloses) {
  Me({});
  BuildWindows();
  // Stopped after the login and the window set-up, so that the board's request is what fails.
  backend->Stop();
  Open(UIWindows::LeaderboardWindow);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, "Could not load the leaderboard.");
  EXPECT_FALSE(board()->globalLeaderboardScrollView->sceneObject()->activeSelf());
  DialogBox::CloseDialogWithCancelCallback();
  RunFor(1);
  windows->HideAllWindows(true);
  RunFor(1);

  // The backend is still down here; the missing connection gives another message, and closing that
  // dialog also closes the window.
  internet = false;
  Open(UIWindows::LeaderboardWindow);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, "Network error.");
  DialogBox::CloseDialogWithCancelCallback();
  RunFor(1);
  EXPECT_FALSE(windows->GetWindow(UIWindows::LeaderboardWindow)->IsActive());
}

TEST_F(BoardsWindowTest, AchievementRowsPairProgressWithItsDefinitionById) {
  PlayFabManager* m = MakeManager();
  auto* o = platform::SceneObject::Create("Achievements");
  // Inactive while its definitions are filled in, so the handler becomes active with the list
  // complete.
  o->SetActive(false);
  auto* handler = o->AddComponent<AchievementsHandler>();
  handler->achievements = {{"win1game", "Win a game", 1, 200, "trophy"},
                           {"play25games", "Play 25 games", 25, 500, "cards"},
                           {"score2000xp", "Earn 2,000 experience", 2000, 300, "star"}};
  o->SetActive(true);
  ASSERT_TRUE(LogIn(*m));
  // The progress comes in another order than the definitions and leaves out "play25games". Pairing
  // by index would mix up the rows; the one without progress must read "0/25".
  handler->LoadAchievementsData(R"({"achievements":[
    {"achievementID":"score2000xp","completedSteps":500,"stepsToComplete":2000,"completed":false},
    {"achievementID":"win1game","completedSteps":1,"stepsToComplete":1,"completed":true}]})");
  BuildWindows();
  windows->ShowWindow(UIWindows::AchievementsWindow);
  RunFor(0.7);
  auto* panel = PanelOf<UIAchievementsPanel>(UIWindows::AchievementsWindow);
  ASSERT_EQ(panel->achievements.size(), 3u);
  std::map<std::string, UIAchievementItem*> rows;
  auto* list = panel->achivementsPanelScrollView;
  for (const auto& slot : list->cells()) {
    auto* cell = dynamic_cast<UIAchievementItem*>(list->CellObject(slot.id));
    if (cell && cell->sceneObject()->activeSelf()) rows[cell->item.achievementTitle] = cell;
  }
  ASSERT_EQ(rows.size(), 3u);
  const auto* won = rows["Win a game"];
  EXPECT_EQ(won->completedSteps->text, "Completed");
  EXPECT_TRUE(won->completedTick->activeSelf());
  EXPECT_FALSE(won->achivementIcon->activeSelf());
  EXPECT_EQ(won->rewardLabel->text, "200");
  EXPECT_EQ(rows["Play 25 games"]->completedSteps->text, "0/25");
  const auto* xp = rows["Earn 2,000 experience"];
  EXPECT_EQ(xp->completedSteps->text, "500/2000");
  // 500 of 2000 steps is 0.25, the right-hand anchor of the slider's fill.
  EXPECT_FLOAT_EQ(xp->slider->anchorMax().x, 0.25f);
  EXPECT_FALSE(xp->completedTick->activeSelf());
}

}  // namespace
}  // namespace account::testing
