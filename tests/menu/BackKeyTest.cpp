/*
 * Presses the back key in different menu states and checks which layer reacts. The order is an
 * open dialog first, then the window, then the question to quit. Time runs after a window opens,
 * because a key pressed during a transition is dropped.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"

namespace menu::testing {
namespace {

TEST(BackKey, EachWindowOfTheMainMenuClosesByItsOwnCloseAndNothingElseHappens) {
  struct Case {
    UIWindows window;
    // Used as a flag: any text here makes the test expect the SURECANCELTHEGAME question.
    std::string dialog;  // what the back key asks first, if anything
    bool closes;
  };
  const Case cases[] = {
      {UIWindows::CardsCountSelectorWindow, "", true},
      {UIWindows::EnterPrivateRoomCodeWindow, "", true},
      {UIWindows::SharePrivateRoomCodeWindow, "SURECANCELTHEGAME", false},
      {UIWindows::SelectBetAmountWindow, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(enums::Name(c.window));
    // A fresh menu for each case, so the count of room leaves below belongs to this case alone.
    AtMainMenu f;
    f.menu->ShowWindow(c.window);
    f.Run(1);
    f.Back();
    EXPECT_EQ(f.Showing(c.window), !c.closes);
    EXPECT_EQ(f.DialogBody(), c.dialog.empty() ? "" : f.Text(LKeys::SURECANCELTHEGAME));
    if (!c.dialog.empty()) {
      // The window stays open behind the question; a yes closes it and leaves the room exactly
      // once.
      f.Answer(true);
      f.Run(1);
      EXPECT_FALSE(f.Showing(c.window));
      EXPECT_EQ(f.rooms.leaves, 1);
    }
  }
}

TEST(BackKey, ClosingTheEnterCodeWindowGoesBackToTheBet) {
  AtMainMenu f;
  f.menu->ShowWindow(UIWindows::EnterPrivateRoomCodeWindow);
  f.Run(1);
  f.Back();
  EXPECT_TRUE(f.Showing(UIWindows::SelectBetAmountWindow));
  EXPECT_TRUE(f.menu->multiplayerVersionMessageLabel->activeSelf());
}

TEST(BackKey, DialogFirstThenWindowThenTheQuestionToQuit) {
  AtMainMenu f;
  f.menu->ShowWindow(UIWindows::CardsCountSelectorWindow);
  f.Run(1);
  bool cancelled = false;
  // The key must count as the dialog's cancel, the second argument, and leave the window
  // underneath open.
  DialogBox::Show("T", "B", "Yes", "No", [&](bool, bool c) { cancelled = c; });
  f.Run(0.6);
  f.Back();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
  f.Back();
  EXPECT_FALSE(f.Showing(UIWindows::CardsCountSelectorWindow));
  f.Back();
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::QUITCONFIRMATION));
  // A no drops the question without quitting, and the next key press brings it up again.
  f.Answer(false);
  EXPECT_FALSE(platform::Application::isQuitRequested());
  f.Back();
  f.Answer(true);
  EXPECT_TRUE(platform::Application::isQuitRequested());
}

TEST(BackKey, TheSettingsScreenGoesBackToTheMainMenu) {
  AtMainMenu f;
  f.menu->ShowScreen(UIScreens::SettingsScreen);
  f.Run(1);
  ASSERT_EQ(Game::uiScreen(), UIScreens::SettingsScreen);
  f.Back();
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
}

TEST(BackKey, IgnoredDuringATransitionAndAWait) {
  AtMainMenu f;
  f.menu->ShowWindow(UIWindows::CardsCountSelectorWindow);
  f.Frame();
  f.Frame();
  // Guards the premise: two frames after opening, the window must still be moving, or the press
  // below would prove nothing.
  ASSERT_TRUE(Game::tweeningUI);
  f.menu->OnBackKey();
  // Letting the transition finish shows that the press was dropped and not kept for later.
  f.Run(1);
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
  DialogBox::ShowLoadingScreen("wait");
  f.Run(0.6);
  f.Back();
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
}

TEST(BackKey, DoesNothingOnTheSplash) {
  MenuFixture f;
  f.StartMenu();
  f.Run(1);
  ASSERT_TRUE(f.Showing(UIScreens::SplashScreen));
  f.menu->OnBackKey();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), "");
  EXPECT_TRUE(f.Showing(UIScreens::SplashScreen));
}

}  // namespace
}  // namespace menu::testing
