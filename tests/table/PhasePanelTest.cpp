/*
 * Follows the phase panel from its opening through ten counted seconds to its close and the turn
 * that comes after. `PhasePanelTest` joins the test framework's fixture to `HudFixture`, and
 * `OpenOffline` brings a test to the start of the count. From there tests run frames and compare
 * the label, the tick sounds and the seconds left. Others send the app to the background, raise
 * the pause screen, open the panel twice or play online, to show what stops, shortens or restarts
 * the count.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "table/UIPhaseCompleteTable.h"
#include "ui/UILocalization.h"

namespace Velmora::Testing {
namespace {

constexpr double kPanelDelay = 0.3;

// Goes through the localized text, so the tests hold whatever the wording of the current language
// is.
std::string CountdownText(int seconds) {
  return OvraUiFramework::UILocalization::text(LKeys::NEWPHASESTARTSIN) + " " +
         std::to_string(seconds) + "...";
}

class PhasePanelTest : public ::testing::Test, public HudFixture {
 protected:
  UIPhaseCompleteTable& panel() { return *controller->UIPhaseCompleteTable(); }
  std::string label() { return panel()._countdownLabel->text; }
  bool panelActive() { return panel().sceneObject()->activeInHierarchy(); }
  // An offline match whose panel has just opened.
  VelmoraGame& OpenOffline(int seats) {
    StartHud();
    RunFor(0.5);  // the gameplay screen is the current one
    VelmoraGame& game = StartOffline(seats);
    // One frame more than the delay: 0.33 s rounds up to 11 frames, so the panel has opened and
    // its first second has barely begun.
    RunFor(kPanelDelay + kFrame);
    return game;
  }
};

TEST_F(PhasePanelTest, CountsTenSecondsThenStartsTheFirstTurnAfterATenth) {
  VelmoraGame& game = OpenOffline(2);
  ASSERT_TRUE(panelActive());
  EXPECT_TRUE(UIPhaseCompleteTable::showingPanel);
  for (int left = 10; left >= 1; --left) {
    SCOPED_TRACE(left);
    EXPECT_EQ(label(), CountdownText(left));
    // The first tick sounds as the panel opens: one tick at 10 left, ten at 1 left. The close adds
    // none, as the last check confirms.
    EXPECT_EQ(Ticks().size(), static_cast<std::size_t>(11 - left));
    EXPECT_EQ(panel().CountDownTime(), left);
    EXPECT_EQ(controller->PhasePanelCountdown(), left) << "what a new master waits for";
    RunFor(1);
  }
  // 10 s after it opened (the last frame ran 1/32 s past it).
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
  // The panel's flag is already down but no seat has the turn; a further tenth of a second lies
  // between the two.
  EXPECT_EQ(game.currentPlayerIndex(), -1);
  RunFor(0.1);
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  EXPECT_TRUE(game.players()[0]->isMyTurn());
  EXPECT_TRUE(panelActive());  // fading out
  RunFor(0.5);
  EXPECT_FALSE(panelActive());
  EXPECT_EQ(Ticks().size(), 10u);
}

TEST_F(PhasePanelTest, IconsSlideFromThePreviousRowToTheCurrentOne) {
  StartHud();
  RunFor(0.5);
  StartOffline(3);
  // Set during the delay, before the panel opens and places its icons by these phases.
  SetPhases({0, 3, 9});
  RunFor(kPanelDelay + kFrame);
  auto& icons = panel()._playerIcons;
  auto slot = [&](int row, int seat) {
    return panel()._uiPhaseCompleteTableItems[row]->GetPlayerRect(seat);
  };
  // Each icon belongs to its current row from the start, so the slide is an offset from that slot
  // that shrinks to zero.
  EXPECT_EQ(icons[0]->parentRect(), slot(0, 0));
  EXPECT_EQ(icons[1]->parentRect(), slot(3, 1));
  EXPECT_EQ(icons[2]->parentRect(), slot(9, 2));
  // Seat 0 is in the first phase and has no row above to come from, so its icon is in place at
  // once.
  EXPECT_NEAR(icons[0]->localPosition().y, 0, 0.01);
  // One row apart: the slide starts at the row above.
  const float rowStep = slot(2, 1)->position().y - slot(3, 1)->position().y;
  // Just after opening, the icon is still more than half a row above its slot.
  EXPECT_GT(icons[1]->localPosition().y, rowStep * 0.5f);
  RunFor(2);
  for (auto* icon : {icons[0], icons[1], icons[2]}) EXPECT_NEAR(icon->localPosition().y, 0, 0.01);
  // Three seats play, so the fourth icon stays hidden. Of the first two arrows, only that of seat
  // 0 shows.
  EXPECT_FALSE(icons[3]->sceneObject()->activeSelf());
  EXPECT_TRUE(panel()._playerArrows[0]->sceneObject()->activeSelf());
  EXPECT_FALSE(panel()._playerArrows[1]->sceneObject()->activeSelf());
}

TEST_F(PhasePanelTest, RowsNameBothPartsOfAPhase) {
  OpenOffline(2);
  const auto& rows = panel()._uiPhaseCompleteTableItems;
  ASSERT_EQ(rows.size(), 10u);
  auto text = [&](int row) { return rows[row]->_phaseNameLable->text; };
  const auto& loc = OvraUiFramework::UILocalization::text;
  // Rows count from 0 and their labels from 1, so row 9 reads "10". A phase with a single part, as
  // in row 3, has no plus sign.
  EXPECT_EQ(text(9), "10: " + loc(LKeys::SETOFFIVE) + " + " + loc(LKeys::SETOFTHREE));
  EXPECT_EQ(text(3), "4: " + loc(LKeys::RUNOFSEVEN));
  EXPECT_EQ(text(0), "1: " + loc(LKeys::SETOFTHREE) + " + " + loc(LKeys::SETOFTHREE));
}

struct AwayCase {
  double openFor;  // seconds the panel counted before the background
  double away;
  int leftOnReturn;  // -1: the panel closed at once
};

class PhasePanelAwayTest : public PhasePanelTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(PhasePanelAwayTest, TimeAwayIsTakenOffOnce) {
  const AwayCase c = GetParam();
  VelmoraGame& game = OpenOffline(2);
  RunFor(c.openFor);
  engine.scenes->SetApplicationPaused(true);
  const std::size_t ticks = Ticks().size();
  // Frames keep running here, so the equal tick count shows that the panel itself stopped
  // counting.
  RunFor(c.away);
  EXPECT_EQ(Ticks().size(), ticks) << "no count in the background";
  engine.scenes->SetApplicationPaused(false);
  // Only whole seconds are taken off: 8.2 s away from 10 leaves 2, and the count goes on. With 1
  // left, as after 9 s from 10 or 3.5 s from 4, the panel closes straight away.
  if (c.leftOnReturn < 0) {
    EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
    RunFor(0.1);
    EXPECT_EQ(game.currentPlayerIndex(), 0);
    return;
  }
  EXPECT_EQ(panel().CountDownTime(), c.leftOnReturn);
  EXPECT_EQ(label(), CountdownText(c.leftOnReturn));
  // The count resumes with a full second. With 3 left the panel is still up after 2.9 s and gone
  // 0.2 s later.
  RunFor(c.leftOnReturn - 0.1);
  EXPECT_TRUE(UIPhaseCompleteTable::showingPanel);
  RunFor(0.2);
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhasePanelAwayTest,
                         ::testing::Values(AwayCase{3.5, 4.0, 3},     // 7 left, 4 s away
                                           AwayCase{0.0, 9.0, -1},    // 10 left, 9 s away
                                           AwayCase{0.0, 8.2, 2},     // 2 left still counts
                                           AwayCase{6.5, 3.5, -1}));  // 4 left, 3 whole s away

TEST_F(PhasePanelTest, ReturnOnAnotherScreenWaitsForTheTable) {
  OpenOffline(2);
  RunFor(2.5);  // 8 left
  controller->TogglePauseScreen();
  // The pause screen alone does not stop the count, which drops from 8 to 7 here. It is the return
  // from the background onto this screen that leaves it stopped.
  RunFor(1);  // 7 left, pause screen up
  ASSERT_EQ(Game::uiScreen(), UIScreens::PauseScreen);
  // Read before the app goes to the background. The same value is expected five seconds later, so
  // neither the time away nor the wait has been taken off by then.
  const int left = panel().CountDownTime();
  engine.scenes->SetApplicationPaused(true);
  RunFor(2);
  engine.scenes->SetApplicationPaused(false);
  RunFor(3);
  EXPECT_EQ(panel().CountDownTime(), left) << "stopped while the pause screen shows";
  controller->TogglePauseScreen();
  RunFor(0.8);  // the pause screen out, the table's screen in
  EXPECT_TRUE(panel().IsCountingDown());
  RunFor(left);
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
}

TEST_F(PhasePanelTest, OneCountdownAtATime) {
  OpenOffline(2);
  RunFor(2.5);
  // Starts over at 10 instead of going on from 8.
  controller->ShowPhaseCompletePanel(false);  // opened again while counting
  RunFor(0.01);
  EXPECT_EQ(panel().CountDownTime(), 10);
  panel().sceneObject()->SetActive(false);
  panel().sceneObject()->SetActive(true);  // enabled while a count is under way
  // Taken after the panel was switched off and on. A second count running beside the first would
  // add six ticks in three seconds instead of three.
  const std::size_t ticks = Ticks().size();
  RunFor(3);
  EXPECT_EQ(Ticks().size(), ticks + 3) << "one tick a second";
  EXPECT_EQ(panel().CountDownTime(), 7);
}

struct OnlineCloseCase {
  bool completedPhase;
  int turnsSent;
};

class PhasePanelOnlineTest : public PhasePanelTest,
                             public ::testing::WithParamInterface<OnlineCloseCase> {};

TEST_P(PhasePanelOnlineTest, OnlineTheTurnComesFromTheRoomUnlessAPhaseWasCompleted) {
  StartHud();
  RunFor(0.5);
  StartOnline(4, PlayModes::OnlineRandom, 100);
  // Raised before the panel opens, so it is in place when the close decides who starts the turn.
  Game::completedPhase = GetParam().completedPhase;
  controller->ShowPhaseCompletePanel(false);
  // Ten seconds of counting and the tenth before the turn, with a little to spare.
  RunFor(10.2);
  EXPECT_FALSE(UIPhaseCompleteTable::showingPanel);
  // This device is the room's master in both cases, so what decides whether it sends a turn is the
  // completed phase alone.
  EXPECT_EQ(room.Count(PunEvents::SET_TURN), GetParam().turnsSent);
  // Lowered in either case, so the next panel starts without it.
  EXPECT_FALSE(Game::completedPhase);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhasePanelOnlineTest,
                         ::testing::Values(OnlineCloseCase{false, 0}, OnlineCloseCase{true, 1}));

}  // namespace
}  // namespace Velmora::Testing
