/*
 * Checks when the game asks for a rating, first as a pure decision and then through a running main
 * menu. DecideRatePrompt takes the player's stored answers and the state of the moment, and
 * returns the step to take, whether to forget the earlier answer and whether the run's one chance
 * is spent. The menu tests start from a fifth launch with the internet on, show the menu again and
 * wait for the delayed prompt.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "core/StoreLinks.h"
#include "menu/RateUsRules.h"
#include "platform/app/Desktop.h"

namespace menu::testing {
namespace {

using Velmora::DecideRatePrompt;
using Velmora::RateAnswers;
using Velmora::RateMoment;
using Velmora::RateStep;

TEST(RateUsRules, EachLaunchAndAnswerGivesItsPrompt) {
  // The three values are, in order: a window is open, the internet is there, the prompt has
  // already had its chance this run.
  constexpr RateMoment kOnline{false, true, false};
  struct Case {
    const char* name;
    // In the rows below these read: launch count, has rated, said yes to enjoying the game, has
    // been asked.
    RateAnswers answers;
    RateMoment moment;
    RateStep step;
    // True when the earlier no is dropped so that the question can come again. The next field is
    // true when this run's chance is used up.
    bool forgets;
    bool marks;
  };
  const Case cases[] = {
      {"launch 5, never asked",
       {5, false, false, false},
       kOnline,
       RateStep::AskIfEnjoying,
       false,
       true},
      {"launch 1", {1, false, false, false}, kOnline, RateStep::Nothing, false, false},
      {"launch 4", {4, false, false, false}, kOnline, RateStep::Nothing, false, false},
      {"launch 7", {7, false, false, false}, kOnline, RateStep::Nothing, false, false},
      {"launch 10, said yes",
       {10, false, true, true},
       kOnline,
       RateStep::RatingRequest,
       false,
       true},
      // Its one chance of the run is used up even so.
      {"launch 10, said no", {10, false, false, true}, kOnline, RateStep::Nothing, false, true},
      {"launch 20, said no",
       {20, false, false, true},
       kOnline,
       RateStep::AskIfEnjoying,
       true,
       true},
      {"launch 20, rated", {20, true, false, true}, kOnline, RateStep::Nothing, false, false},
      {"launch 10, rated", {10, true, true, true}, kOnline, RateStep::Nothing, false, false},
      {"offline", {5, false, false, false}, {false, false, false}, RateStep::Nothing, false, false},
      {"already this run",
       {5, false, false, false},
       {false, true, true},
       RateStep::Nothing,
       false,
       false},
      // A window keeps this show quiet and forgets nothing.
      {"window open",
       {20, false, false, true},
       {true, true, false},
       RateStep::Nothing,
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = DecideRatePrompt(c.answers, c.moment);
    EXPECT_EQ(d.step, c.step);
    EXPECT_EQ(d.forgetAsked, c.forgets);
    EXPECT_EQ(d.marksRun, c.marks);
  }
}

TEST(RateUsRules, ANoIsAskedAgainOnlyAtTheTwentiethLaunch) {
  // Carried from launch to launch, like the stored preferences would be.
  RateAnswers a;
  std::vector<int> asked;
  for (int launch = 1; launch <= 40; ++launch) {
    a.launchCount = launch;
    const auto d = DecideRatePrompt(a, {false, true, false});
    // Forgetting comes before the new answer is noted. The other way round, the fresh no would be
    // wiped and launch 25 would ask again.
    if (d.forgetAsked) a.askedOnce = false;
    if (d.step == RateStep::AskIfEnjoying) {
      asked.push_back(launch);
      a.askedOnce = true;  // and says no
    }
  }
  // Launches 10, 15, 25, 30 and 35 stay quiet because of the no; 20 and 40 drop it and ask.
  EXPECT_EQ(asked, (std::vector<int>{5, 20, 40}));
}

// The store, its opener and a player who has launched the game five times, at the main menu
// with the internet.
struct FifthLaunch : AtMainMenu {
  FifthLaunch() {
    StoreLinks::Set({"https://store.example/", "", ""});
    platform::spawnProgram() = [this](const std::vector<std::string>& argv) {
      // Keeps the last argument, the page, and leaves out the program's name.
      opened.push_back(argv.back());
      return platform::Ok();
    };
    PlayerPreference::launchCount(5);
    // The prompt of the first show passes without the internet.
    Run(IntroScreenUIController::kRatePromptDelay);
    SetInternet(true);
    // The chance must be unspent when a test begins, whatever the first show did with it.
    Game::didShowRateUsDialog = false;
  }
  ~FifthLaunch() override {
    // The opener's lambda holds this, so it goes before the opened list does.
    platform::spawnProgram() = nullptr;
    StoreLinks::Set({});
    Game::didShowRateUsDialog = false;
  }
  // The main menu shows again (back from the settings), and the prompt's delay passes.
  void ShowMenuAgainAndWait(double seconds) {
    // Leaving for another screen makes the main menu show anew, which starts the prompt's delay
    // again.
    m().ShowScreen(UIScreens::SettingsScreen);
    Run(1);
    m().ContinueToMainMenu();
    Run(seconds);
  }
  std::vector<std::string> opened;
};

TEST(RateUs, AskedThreeSecondsAfterTheMenuShowsThenOnceARun) {
  FifthLaunch f;
  // Quiet after two seconds and asked after four: the two checks put the three-second delay
  // between them.
  f.ShowMenuAgainAndWait(2);
  EXPECT_EQ(f.DialogBody(), "");
  f.Run(2);
  ASSERT_EQ(f.DialogBody(), f.Text(LKeys::AREYOUENJOYING));
  f.Answer(false);
  EXPECT_TRUE(PlayerPreference::askedOnceIfEnjoyingTheGame());
  EXPECT_FALSE(PlayerPreference::enjoyingTheGame());
  // Even a player still to be asked is asked at most once a run.
  PlayerPreference::askedOnceIfEnjoyingTheGame(false);
  // The launch count is still 5 and the answer has just been cleared, so the rules alone would ask
  // again; the run's flag is what keeps it quiet.
  f.ShowMenuAgainAndWait(4);
  EXPECT_EQ(f.DialogBody(), "");
}

TEST(RateUs, AYesLeadsToTheStorePageOfThisGame) {
  FifthLaunch f;
  f.ShowMenuAgainAndWait(4);
  ASSERT_EQ(f.DialogBody(), f.Text(LKeys::AREYOUENJOYING));
  f.Answer(true);
  EXPECT_EQ(f.DialogBody(), "");
  // The request does not follow the yes at once: the box is empty first, and the second dialog
  // appears within this second.
  f.Run(1);
  ASSERT_EQ(f.DialogBody(), f.Text(LKeys::RATEUSREQUEST));
  f.Answer(true);
  // Agreeing to the request is enough to set this; only the fake opener is called here.
  EXPECT_TRUE(PlayerPreference::didRate());
  EXPECT_EQ(
      f.opened,
      (std::vector<std::string>{"https://store.example/store/apps/details?id=org.velmora.game"}));
}

TEST(RateUs, AWindowOpenWhenItIsDueKeepsThatShowQuiet) {
  FifthLaunch f;
  f.ShowMenuAgainAndWait(1);
  // Opened one second into the delay, so the window is already there when the prompt falls due.
  f.m().ShowGameRulesWindow();
  f.Run(3);
  EXPECT_EQ(f.DialogBody(), "");
  // A show kept quiet by a window does not spend the run's chance, which is why the next show can
  // ask.
  EXPECT_FALSE(Game::didShowRateUsDialog);
  f.m().HideWindow(UIWindows::GameRulesWindow, {});
  f.ShowMenuAgainAndWait(4);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::AREYOUENJOYING));
}

}  // namespace
}  // namespace menu::testing
