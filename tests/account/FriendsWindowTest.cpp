/*
 * Checks the friends window and the invite panel against a test backend: row order and texts, the
 * follow button, the regular questions about recent friends, and what is said when there is
 * nothing to list. A test first creates players with a chosen last-seen age, logs in as someone
 * who follows them, then builds and opens the windows. Time is moved by hand with RunFor, while
 * answers from the backend are waited for with PumpUntil, so timing tests use both. Two tests hand
 * their list directly to the panel to get friends the backend does not hold in that form.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"

namespace account::testing {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

class FriendsWindowTest : public SocialFixture {};

TEST_F(FriendsWindowTest, RowsListFriendsSeenLongestAgoFirstWithTheirLastSeenTime) {
  const std::string bob = Player("device-bob", "Bob", hours(3));
  const std::string cy = Player("device-cy", "Cyd", minutes(5));
  const std::string di = Player("device-di", "Dina", minutes(1));
  const std::string eve = Player("device-eve", "Eve", hours(30));
  // Given in an order that is neither the expected one nor its reverse, so the panel has to sort.
  Me({cy, bob, eve, di});
  BuildWindows();
  Open(UIWindows::FriendsWindow);
  auto* panel = friendsPanel();
  ASSERT_EQ(panel->friends.size(), 4u);
  std::vector<std::string> order;
  for (const auto& f : panel->friends) order.push_back(f->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Eve", "Bob", "Cyd", "Dina"}));

  // The largest whole unit is shown, rounded down: 30 hours become "1 day ago". One of a unit
  // takes the singular.
  const std::pair<const char*, const char*> seen[] = {{"Eve", "Last seen: 1 day ago"},
                                                      {"Bob", "Last seen: 3 hours ago"},
                                                      {"Cyd", "Last seen: 5 minutes ago"},
                                                      {"Dina", "Last seen: 1 minute ago"}};
  for (const auto& [name, text] : seen) {
    UIFriendItem* row = Row(panel, name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->lastLoginTimeText->text, text);
    EXPECT_EQ(row->challengeButtonText->text, "Unfollow");
  }
}

// The button follows the backend: it changes only once the change is confirmed, and a press
// while one is out does nothing.
TEST_F(FriendsWindowTest, UnfollowAndFollowAgainChangeTheButtonOnlyWhenTheBackendSaysSo) {
  const std::string bob = Player("device-bob", "Bob");
  PlayFabManager* m = Me({bob});
  const std::string me = PlayerProfile::playFabID();
  BuildWindows();
  Open(UIWindows::FriendsWindow);
  UIFriendItem* row = Row(friendsPanel(), "Bob");
  ASSERT_NE(row, nullptr);

  // One press of the button and the state expected once it has been answered.
  struct Press {
    bool serverUp;
    const char* label;  // after the answer
    bool followed;      // on the server
  };
  // Bob starts out followed, so the first press unfollows him. The refused press leaves him
  // unfollowed, which is why the third one follows him again.
  const Press presses[] = {
      {true, "Follow", false},
      {false, "Follow", false},  // refused: nothing changes
      {true, "Unfollow", true},
      {true, "Follow", false},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(std::string(p.label) + (p.serverUp ? "" : " (server down)"));
    if (!p.serverUp) backend->Stop();
    row->ChallengeFriend();
    // The press marks the item as pending at once, before any answer; that mark is what holds off
    // the second press.
    EXPECT_TRUE(row->item->followPending());
    const std::string before = row->challengeButtonText->text;
    // Were this one sent too, it could undo the first and the final label would be wrong.
    row->ChallengeFriend();  // a second press while the first is out
    EXPECT_EQ(row->challengeButtonText->text, before) << "nothing before the answer";
    ASSERT_TRUE(PumpUntil([&] { return !row->item->followPending(); }));
    EXPECT_EQ(row->challengeButtonText->text, p.label);
    // Up again before the store is read and before the next press needs it.
    if (!p.serverUp) backend->Start();
    EXPECT_EQ(backend->service().Store().IsFriend(me, bob), p.followed);
  }
  (void)m;
}

// A friend seen within ten minutes is watched every 30 s while his row shows; the list's own
// answer counts as the first look, so opening asks nothing. Closing the window stops it.
TEST_F(FriendsWindowTest, RecentFriendsArePolledEvery30SecondsWhileTheirRowShows) {
  // Nine minutes is inside the limit and Cy's eleven is outside it, so the requests counted below
  // are Bob's.
  const std::string bob = Player("device-bob", "Bob", minutes(9));
  const std::string cy = Player("device-cy", "Cy", minutes(11));
  Me({bob, cy});
  BuildWindows();
  Open(UIWindows::FriendsWindow);
  const int start = Calls("/backend/user-data/get");
  // Seconds to add, then the total asked so far. The checks fall at 29, 31, 59, 61 and 91 s, on
  // both sides of 30 and 60 and just past 90.
  const std::pair<double, int> timeline[] = {{29, 0}, {2, 1}, {28, 1}, {2, 2}, {30, 3}};
  for (const auto& [seconds, asked] : timeline) {
    RunFor(seconds);
    // The clock jumps but the request still has to reach the server, so the count gets a moment to
    // catch up.
    PumpUntil([&] { return Calls("/backend/user-data/get") - start >= asked; }, 2);
    EXPECT_EQ(Calls("/backend/user-data/get") - start, asked) << "after " << seconds << " s more";
  }
  windows->HideAllWindows(true);
  RunFor(65);
  // The condition is never true, so this pumps for its whole time and a stray request would still
  // be counted.
  PumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(Calls("/backend/user-data/get") - start, 3) << "the closed window asks nothing";
}

TEST_F(FriendsWindowTest, FiveHundredFriendsScrolledThroughMakeNoPileUpOfQuestions) {
  Me({});
  BuildWindows();
  auto* panel = friendsPanel();
  windows->ShowWindow(UIWindows::FriendsWindow);
  RunFor(0.7);
  DialogBox::HideLoadingScreen();
  std::vector<platform::FriendInfo> list;
  // Two minutes ago, well inside the ten-minute limit. The 78 s between passes and the 61 s at the
  // end bring the age to a little over four minutes, so the friends stay recent throughout.
  const auto seen =
      std::chrono::duration_cast<std::chrono::seconds>((now - minutes(2)).time_since_epoch());
  // These friends exist in this list alone; the logged-in player follows nobody on the server.
  for (int i = 0; i < 500; ++i) {
    list.push_back({"ffff" + std::to_string(10000 + i),
                    "Friend " + std::to_string(i),
                    "1",
                    seen.count(),
                    false,
                    {}});
  }
  panel->ProcessFriends(list);
  Frame();
  const std::size_t cells = panel->friendsPanelScrollView->liveCellObjects();
  // 500 friends share fewer than twelve cell objects, so a cell is bound to many friends in turn
  // while scrolling.
  EXPECT_LT(cells, 12u) << "the rows are recycled";
  // Scrolled through again and again: every row shown may ask, never more than a few at once.
  int mostOut = 0;
  for (int pass = 0; pass < 3; ++pass) {
    RunFor(26);
    // About fifty positions from one end of the list to the other, with a frame after each so that
    // new rows are bound and may ask.
    for (float p = 1; p >= 0; p -= 0.02f) {
      panel->friendsPanelScrollView->scrollRect->SetVerticalNormalizedPosition(p);
      Frame();
      // Sampled after every frame, since the peak may be over by the end of a pass.
      mostOut = std::max(mostOut, FriendItem::questionsOut());
    }
  }
  EXPECT_LE(mostOut, FriendItem::kMaxQuestionsOut);
  // Left alone, only the rows on screen ask, each once every 30 s.
  PumpUntil([] { return FriendItem::questionsOut() == 0; });
  // Counted from a moment with nothing under way, so answers to the scrolling do not slip into the
  // total.
  const int start = Calls("/backend/user-data/get");
  RunFor(61);
  PumpUntil([] { return FriendItem::questionsOut() == 0; });
  const int asked = Calls("/backend/user-data/get") - start;
  EXPECT_GT(asked, 0);
  // 61 s hold two intervals of 30 s: with 8 cells, at most 16 requests.
  EXPECT_LE(asked, 2 * static_cast<int>(cells));
}

TEST_F(FriendsWindowTest, AFriendWithoutANameGetsOneThatStaysWhileThePanelIsOpen) {
  const std::string bob = Player("device-bob", "Bob");
  Me({bob});
  BuildWindows();
  Open(UIWindows::FriendsWindow);
  auto* panel = friendsPanel();
  // The empty name is what makes the panel invent one.
  std::vector<platform::FriendInfo> list = {{bob, "", "2", 0, false, {}}};
  panel->ProcessFriends(list);
  Frame();
  const std::string name = panel->friends[0]->name;
  ASSERT_EQ(name.rfind("Player_", 0), 0u) << name;
  // The number starts after the seven characters of "Player_".
  const int number = std::stoi(name.substr(7));
  EXPECT_GE(number, 100);
  EXPECT_LE(number, 998);
  // The invented name belongs to the friend's item and not to the cell, so binding the same items
  // again must not draw another number.
  panel->friendsPanelScrollView->CellData(panel->friends);  // bound again
  Frame();
  EXPECT_EQ(Row(panel, name)->nameLabel->text, name);
}

TEST_F(FriendsWindowTest, NoFriendsOrNoAnswerSayWhyOnTheWindowAndOnlyHintOnTheInvitePanel) {
  Me({});
  BuildWindows();
  // Activating the panel is enough to make it ask for the friends.
  invitePanel->sceneObject()->SetActive(true);
  RunFor(0.2);
  PumpUntil([&] { return invitePanel->_tipText->activeSelf(); });
  EXPECT_TRUE(invitePanel->_tipText->activeSelf());
  EXPECT_FALSE(DialogBox::showingDialog()) << "no dialog on the invite panel";
  invitePanel->sceneObject()->SetActive(false);

  Open(UIWindows::FriendsWindow);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, "No friends yet");
  DialogBox::CloseDialogWithCancelCallback();
  RunFor(1);
  // Closing the dialog takes the empty window with it, which also lets the next opening start
  // afresh.
  EXPECT_FALSE(windows->GetWindow(UIWindows::FriendsWindow)->IsActive());

  internet = false;
  Open(UIWindows::FriendsWindow);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, "Could not load your friends.");
}

}  // namespace
}  // namespace account::testing
