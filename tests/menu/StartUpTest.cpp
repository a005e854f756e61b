/*
 * Starts the menu with different builds, devices, connections and servers, and checks which
 * screen, window or dialog the player ends up with. A table drives the common branches through one
 * parameterised test; the single tests follow what happens to stored counts, a failed first login
 * and a return from a match. In each, the device and the account are set up before StartMenu,
 * because the start-up decides from them. Logins run on real time, so the tests pump until a state
 * is reached instead of counting frames.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/scene/SceneManager.h"

namespace menu::testing {
namespace {

// None makes no account at all; Up and Down make one whose login succeeds or fails.
enum class Server { None, Up, Down };

// An empty screen or window means that the row does not check it. The last three fields have
// defaults, so a row names them only when it expects a dialog, a quit or a login.
struct StartCase {
  const char* name;
  GameMode build;
  Device device;
  bool internet;
  Server server;
  // What shows once the start-up has decided.
  std::optional<UIScreens> screen;
  std::optional<UIWindows> window;
  LKeys dialogBody = LKeys::TITLE;  // TITLE: no dialog
  bool quits = false;
  bool loggedIn = false;
};

Device Returning() {
  Device d;
  d.storedProfile = true;
  d.languageChosen = true;
  // Longer than the menu's label allows, so the label check below sees it cut to its first six
  // letters.
  d.name = "Marguerite";
  d.coins = 1234;
  d.xp = 500;
  d.gamesPlayed = 7;
  d.winCount = 3;
  d.avatar = 5;
  return d;
}

Device FirstRun(bool languageChosen) {
  Device d;
  d.languageChosen = languageChosen;
  return d;
}

const StartCase kCases[] = {
    {"FirstRunAsksForTheLanguage", GameMode::Online, FirstRun(false), true, Server::Up,
     UIScreens::LoginScreen, std::nullopt},
    {"FirstRunWithALanguageAsksForNameAndAvatar", GameMode::Online, FirstRun(true), true,
     Server::Up, std::nullopt, UIWindows::GuestLoginWindow},
    {"FirstRunWithoutInternetSaysSoAndQuits", GameMode::Online, FirstRun(false), false,
     Server::None, UIScreens::SplashScreen, std::nullopt, LKeys::CHECKCONNECTION, true},
    {"ReturningPlayerLogsInAndGetsTheMenu", GameMode::Online, Returning(), true, Server::Up,
     UIScreens::MainMenuScreen, std::nullopt, LKeys::TITLE, false, true},
    {"ReturningPlayerWhoseLoginFailsGetsTheMenu", GameMode::Online, Returning(), true, Server::Down,
     UIScreens::MainMenuScreen, std::nullopt},
    {"ReturningPlayerWithoutInternetGetsTheMenu", GameMode::Online, Returning(), false, Server::Up,
     UIScreens::MainMenuScreen, std::nullopt},
    {"OfflineBuildFirstRunAsksForTheName", GameMode::Offline, FirstRun(false), false, Server::None,
     std::nullopt, UIWindows::GuestLoginWindow},
    {"OfflineBuildReturningPlayerGetsTheMenu", GameMode::Offline, Returning(), false, Server::None,
     UIScreens::MainMenuScreen, std::nullopt},
};

class StartUpTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpTest, EachStartGoesWhereThePlayerExpects) {
  const StartCase& c = GetParam();
  MenuFixture f(c.build);
  // Set before StartMenu, like the device and the account, or the start-up would decide from the
  // fixture's defaults.
  f.internet = c.internet;
  f.Hold(c.device);
  if (c.server != Server::None) f.MakeAccount(c.server == Server::Up);
  f.StartMenu();
  EXPECT_TRUE(f.Showing(UIScreens::SplashScreen));
  f.Run(3);
  // A login waits for the server, on real time.
  EXPECT_TRUE(f.PumpUntil([&] {
    // An expectation that is empty counts as met. Waiting for the tween to end as well keeps a
    // half-finished transition from passing.
    return (!c.screen || f.Showing(*c.screen)) && (!c.window || f.Showing(*c.window)) &&
           !Game::tweeningUI;
  }));
  // The checks are made again a second later, so a screen that shows only in passing does not
  // count.
  f.Run(1);
  if (c.screen) {
    EXPECT_TRUE(f.Showing(*c.screen));
  }
  if (c.window) {
    EXPECT_TRUE(f.Showing(*c.window));
  }
  if (c.dialogBody == LKeys::TITLE) {
    EXPECT_EQ(f.DialogBody(), "");
  } else {
    EXPECT_EQ(f.DialogBody(), f.Text(c.dialogBody));
    // Answered before the quit flag is read, so a quit that follows the answer is counted too.
    f.Answer(true);
  }
  EXPECT_EQ(platform::Application::isQuitRequested(), c.quits);
  // Rows without a server have no account; the first half then gives false, which is what they
  // expect.
  EXPECT_EQ(f.account && f.account->loggedInToCurrentSession(), c.loggedIn);
  EXPECT_EQ(GameManager::instance->introScreenUIController, f.menu);
  // An empty optional equals no screen, so rows that expect only a window skip this part.
  if (c.screen == UIScreens::MainMenuScreen) {
    EXPECT_TRUE(f.menu->canUseBackButton);
    EXPECT_EQ(f.menu->mainMenuProfileNameLabel->text, "Margue");
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Branches, StartUpTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, AFailedLoginKeepsWhatTheDeviceHolds) {
  MenuFixture f;
  f.Hold(Returning());
  f.MakeAccount(false);
  f.StartMenu();
  ASSERT_TRUE(
      f.PumpUntil([&] { return f.Showing(UIScreens::MainMenuScreen) && !Game::tweeningUI; }));
  f.Run(1);
  EXPECT_FALSE(f.account->loggedInToCurrentSession());
  EXPECT_EQ(PlayerProfile::totalCoins(), 1234);
  EXPECT_EQ(PlayerProfile::playerXP(), 500);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 7);
  EXPECT_EQ(PlayerProfile::winCount(), 3);
  // The counts are held in two places, the profile and the preferences, and a failed login must
  // leave both alone.
  EXPECT_EQ(PlayerPreference::gamesPlayed(), 7);
  EXPECT_EQ(PlayerPreference::winCount(), 3);
  EXPECT_EQ(f.menu->mainMenuCoinsLabel->text, "1234");
}

TEST(StartUp, ALoginWhoseAccountHasNoCountsWritesThemBackAsZero) {
  MenuFixture f;
  f.Hold(Returning());
  f.MakeAccount(true);
  f.StartMenu();
  ASSERT_TRUE(f.PumpUntil([&] { return f.account->loggedInToCurrentSession(); }));
  // The write-back goes on after the login is reported, so reading the store before the queue is
  // empty could miss it.
  ASSERT_TRUE(f.PumpUntil([&] { return f.account->pendingWriteCount() == 0; }));
  const std::string player = PlayerProfile::playFabID();
  auto data = f.backend->service().Store().GetUserData(player, false);
  // Asserted before the lookups below, because indexing a map with an absent key would add an
  // empty entry.
  ASSERT_TRUE(data.count(Game::PLAYERDATA_GAMESPLAYEDCOUNT));
  EXPECT_EQ(data[Game::PLAYERDATA_GAMESPLAYEDCOUNT].value, "0");
  EXPECT_EQ(data[Game::PLAYERDATA_WINCOUNT].value, "0");
  // The account wins over the device: the 7 games held there become 0.
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 0);
}

TEST(StartUp, ACountTheAccountKeepsIsTakenAsTheAccountHasIt) {
  MenuFixture f;
  f.Hold(Returning());
  f.MakeAccount(true);
  f.StartMenu();
  ASSERT_TRUE(f.PumpUntil([&] { return f.account->loggedInToCurrentSession(); }));
  // As if the login reply had brought them.
  f.account->completeUserData[Game::PLAYERDATA_GAMESPLAYEDCOUNT].value = "41";
  f.account->completeUserData[Game::PLAYERDATA_WINCOUNT].value = "not a number";
  // Runs the step again over the edited data: "41" is taken as 41, and text that is not a number
  // counts as 0 in place of the device's 3.
  f.menu->SetupGameSpecificStats();
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 41);
  EXPECT_EQ(PlayerProfile::winCount(), 0);
}

TEST(StartUp, ANewcomerWhoseLoginFailsIsAskedAgain) {
  MenuFixture f;
  f.Hold(FirstRun(true));
  f.MakeAccount(false);
  auto& menu = f.StartMenu();
  f.Run(3);
  ASSERT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
  // A newcomer picks an avatar and a name first; submitting the name starts the login that fails
  // here.
  menu.SelectAvatar(menu.guestAvatars[2]->bgSprite, 2);
  menu.SubmitUserName("Ada");
  ASSERT_TRUE(f.PumpUntil([&] { return DialogBox::showingDialog(); }));
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::CONNECTFAILED));
  f.Answer(true);
  f.Run(2);
  EXPECT_TRUE(f.Showing(UIScreens::LoginScreen));
  EXPECT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
  // The failed attempt must not leave the player marked as logged in, so the login screen and its
  // window are both back for another try.
  EXPECT_FALSE(PlayerPreference::isLoggedIn());
}

TEST(StartUp, AReturnFromAMatchGoesStraightToTheMenuWithTheBackKeyHeldTillItShows) {
  MenuFixture f;
  f.Hold(Returning());
  f.MakeAccount(true);
  f.StartMenu();
  ASSERT_TRUE(
      f.PumpUntil([&] { return f.Showing(UIScreens::MainMenuScreen) && !Game::tweeningUI; }));
  // The second start below relies on this login still standing.
  ASSERT_TRUE(f.account->loggedInToCurrentSession());
  // The same run comes back from the table.
  auto& menu = f.StartMenu();
  // Checked without running any time: the second start shows the menu at once and skips the splash
  // screen.
  EXPECT_FALSE(f.Showing(UIScreens::SplashScreen));
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  EXPECT_FALSE(menu.canUseBackButton);
  // Pressed while the menu is still coming in, so it must do nothing. The same key a second later
  // asks whether to quit.
  menu.OnBackKey();
  f.Run(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_TRUE(menu.canUseBackButton);
  menu.OnBackKey();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::QUITCONFIRMATION));
}

}  // namespace
}  // namespace menu::testing
