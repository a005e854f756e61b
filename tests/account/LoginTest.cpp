/*
 * Runs the account manager through logins that succeed, fail or never start, and compares what the
 * game, the device and the server hold afterwards. A run is a manager made for a device id, logged
 * in, settled and ended; making another for the same device plays the next start of the same
 * installation. Settling matters because writes are sent in the background and have to arrive
 * before the server is read or the run ends. The tests on the parameterised fixture are repeated
 * for both kinds of store, the others run once.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "platform/backend/BackendClient.h"

namespace account::testing {
namespace {

using server::testing::StoreKind;

// Writes down the login and set-up events in the order they arrive. The callbacks hold a pointer
// to this object, so it must not be copied or moved while subscribed.
struct Events {
  std::vector<std::string> seen;
  platform::Subscription login, setup;
  Events() {
    login = PlayFabManager::onLoginEvent.Subscribe(
        [this](bool ok, LoginType type, bool created, const std::optional<platform::Error>& e) {
          // A first guest login reads "login ok Guest new", a later one "login ok Guest", and a
          // failed one "login failed None error".
          seen.push_back("login " + std::string(ok ? "ok " : "failed ") + enums::Name(type) +
                         (created ? " new" : "") + (e ? " error" : ""));
        });
    setup = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe(
        [this](bool ok) { seen.push_back(ok ? "setup ok" : "setup failed"); });
  }
};

TEST_P(AccountServerTest, AFreshInstallCreatesItsAccountAndLaterRunsFindIt) {
  VELMORA_REQUIRE_STORE(backend->store());
  Events events;
  // Set before the login, because a new account takes its display name from what the device holds.
  PlayerPreference::playerName("Ann");
  PlayFabManager* m = MakeManager("device-ann");
  ASSERT_TRUE(LogIn(*m));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"login ok Guest new", "setup ok"}));
  EXPECT_EQ(intro.statuses, (std::vector<std::string>{Game::GetLocTxt(LKeys::LOGGINGIN)}));
  const std::string ann = PlayerProfile::playFabID();
  EXPECT_EQ(ann.size(), 16u);
  EXPECT_EQ(PlayerPreference::playfabID(), ann);
  EXPECT_TRUE(m->loggedInToCurrentSession() && m->isNewAccount);
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  ASSERT_TRUE(PlayerProfile::currency);
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  EXPECT_EQ(m->sessionTicket().size(), 64u);

  // What the reply carried: the remote configuration...
  EXPECT_EQ(Game::photonRemoteGameVersion, 4);
  EXPECT_EQ(Game::admobPriority, 1);
  EXPECT_EQ(m->androidShareURL(), "https://get.example/a");
  EXPECT_EQ(m->iosShareURL(), "https://get.example/i");
  EXPECT_EQ(m->shareUrlAvailablePlatformsMessage(), "Get it");
  EXPECT_EQ(m->gameRedirectConfig(), R"([{"android":{"suspended":false}}])");
  // ...and what the new account was given: experience 0, the name, the online flag.
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(ServerUserData(ann, "playerXP"), "0");
  EXPECT_EQ(backend->service().Store().GetProfile(ann)->displayName, "Ann");
  EXPECT_EQ(ServerUserData(ann, "isOnline"), "true");

  m->UpdateUserData("playerXP", "300", true);
  ASSERT_TRUE(Settle(*m));
  EndRun(m);

  // The next run of the same installation reaches the same account and its data.
  m = MakeManager("device-ann");
  // The events belong to the class and not to one manager, so the same recorder also hears the
  // second run; its old entries have to go.
  events.seen.clear();
  ASSERT_TRUE(LogIn(*m));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"login ok Guest", "setup ok"}));
  EXPECT_EQ(PlayerProfile::playFabID(), ann);
  EXPECT_FALSE(m->isNewAccount);
  // The 300 written by the first run, where a new account would start at 0.
  EXPECT_EQ(PlayerProfile::playerXP(), 300);
  EndRun(m);

  // Another installation is another account.
  m = MakeManager("device-bob");
  ASSERT_TRUE(LogIn(*m));
  EXPECT_NE(PlayerProfile::playFabID(), ann);
  EXPECT_TRUE(m->isNewAccount);
}

TEST_P(AccountServerTest, WritesCoinsStatisticsAndTheNameRoundTrip) {
  VELMORA_REQUIRE_STORE(backend->store());
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  const std::string me = PlayerProfile::playFabID();
  m->UpdateUserData("gamesPlayed", "12", true);
  // 500 added and 120 taken away leave 380, which the profile, the server and the device must
  // agree on.
  PlayerProfile::AddCoins(500);
  PlayerProfile::SubtractCoins(120);
  // This one value is checked in three places below: the user data, the weekly statistic and the
  // high score.
  PlayerProfile::winCount(4);
  m->UpdateUserTitleDisplayName("Cleo Nine");
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(PlayerProfile::totalCoins(), 380);
  EXPECT_EQ(ServerCoins(me), 380);
  EXPECT_EQ(PlayerPreference::coins(), 380);
  EXPECT_EQ(PlayerProfile::playerName(), "Cleo Nine");
  // Ended after settling, so the second run finds the finished writes on the server.
  EndRun(m);

  m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  EXPECT_EQ(PlayerProfile::totalCoins(), 380);
  EXPECT_EQ(m->completeUserData.at("gamesPlayed").value, "12");
  EXPECT_EQ(m->completeUserData.at("winCount").value, "4");
  EXPECT_EQ(m->userAccountInfo.displayName, "Cleo Nine");
  std::optional<int> weekly;
  // A failed call gives -2, which ends the wait and then fails the comparison with 4; an empty
  // value means no answer yet.
  m->GetPlayerStatistic("WeeklyLeaderboard", [&](bool ok, int v) { weekly = ok ? v : -2; });
  ASSERT_TRUE(PumpUntil([&] { return weekly.has_value(); }));
  EXPECT_EQ(*weekly, 4);
  EXPECT_EQ(ServerStatistic(me, "HighScoreLeaderboard"), 4);
}

TEST_P(AccountServerTest, ALongDeviceIdIsCutToThirtyCharacters) {
  VELMORA_REQUIRE_STORE(backend->store());
  // Ten characters more than are used.
  const std::string device(40, 'd');
  PlayFabManager* m = MakeManager(device);
  ASSERT_TRUE(LogIn(*m));
  platform::BackendClient direct(backend->address());
  std::optional<std::string> id;
  // Logs in past the manager with the first 30 characters. Getting the same player id back shows
  // that the manager sent exactly those. A failure gives an empty id, so the wait still ends.
  direct.LoginWithCustomId(device.substr(0, 30), false, "",
                           [&](auto r) { id = r ? r->playerId : ""; });
  ASSERT_TRUE(PumpUntil([&] { return id.has_value(); }));
  EXPECT_EQ(*id, PlayerProfile::playFabID());
}

// Every login failure ends where the player can go on: a new player gets the dialog and then
// the login screen, a returning one the menu with what this device keeps. Nothing kept locally
// changes.
TEST_P(AccountServerTest, AFailedLoginEndsInItsFailurePathAndKeepsWhatTheDeviceHas) {
  VELMORA_REQUIRE_STORE(backend->store());
  struct Case {
    const char* name;
    bool returning;
    bool serverDown;  // else the server refuses the login (another title)
  };
  // Both kinds of player meet both kinds of failure, since the way on depends on the player and
  // not on the cause.
  for (auto c : {Case{"new, down", false, true}, Case{"new, refused", false, false},
                 Case{"returning, down", true, true}, Case{"returning, refused", true, false}}) {
    SCOPED_TRACE(c.name);
    PlayerPreference::isLoggedIn(c.returning);
    PlayerPreference::coins(1234);
    PlayerPreference::playerXP(5000);
    PlayerPreference::gamesPlayed(9);
    // Another title in the skin is what makes a running server refuse the login.
    UseSkin(GameMode::Online, c.serverDown ? "velmora" : "another-title");
    if (c.serverDown) backend->Stop();
    Events events;
    // The intro is shared by all the cases, so its count starts again for each.
    intro.loginScreens = 0;
    PlayFabManager* m = MakeManager();
    // Put up by hand so that the failure path has a loading screen to take down.
    DialogBox::ShowLoadingScreen("Logging in");
    m->Login(LoginType::Guest);
    ASSERT_TRUE(PumpUntil([&] { return !events.seen.empty(); }));
    // The first event ends the wait; this second leaves time for the set-up event or the dialog
    // that follows it.
    RunFor(1);
    EXPECT_FALSE(m->loggedInToCurrentSession());
    EXPECT_FALSE(DialogBox::showingLoadingScreen());
    if (c.returning) {
      // The set-up event, even a failed one, is what sends a returning player on. A new player
      // gets none and is held at the dialog until it is answered.
      EXPECT_EQ(events.seen, (std::vector<std::string>{"login failed None error", "setup failed"}));
      EXPECT_FALSE(DialogBox::showingDialog());
    } else {
      EXPECT_EQ(events.seen, (std::vector<std::string>{"login failed None error"}));
      ASSERT_TRUE(DialogBox::showingDialog());
      EXPECT_EQ(dialog().body->text, Game::GetLocTxt(LKeys::CONNECTFAILED));
      dialog().okButton->TriggerClick();
      RunFor(1);
      EXPECT_EQ(intro.loginScreens, 1);
    }
    // Progress still counts without a session: 5000 on the device and 100 more make 5100.
    PlayerProfile::UpdatePlayerXP(100, true);
    EXPECT_EQ(PlayerProfile::totalCoins(), 1234);
    EXPECT_EQ(PlayerProfile::playerXP(), 5100);
    EXPECT_EQ(PlayerProfile::gamesPlayed(), 9);
    EXPECT_EQ(PlayerPreference::coins(), 1234);
    EndRun(m);
    // The next case may need a server that answers.
    if (c.serverDown) backend->Start();
  }
}

}  // namespace

// Runs the parameterised tests above once per store and puts the store's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, AccountServerTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         server::testing::StoreKindName);

}  // namespace account::testing

namespace account::testing {
namespace {

TEST_F(AccountTest, WithoutInternetTheLoginSaysSoAndItsAnswerQuits) {
  internet = false;
  PlayFabManager* m = MakeManager();
  m->Login(LoginType::Guest);
  RunFor(1);
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  // The dialog alone must not quit; the press on its button does.
  EXPECT_FALSE(platform::Application::isQuitRequested());
  dialog().okButton->TriggerClick();
  RunFor(1);
  EXPECT_TRUE(platform::Application::isQuitRequested());
  // The connection is checked before anything is sent, so the server never hears of this login.
  EXPECT_EQ(backend->Calls("/backend/login"), 0);
}

// What the login reply and the profile ask of the achievements.
struct AchievementsRecorder : AchievementsPort {
  // One line per call in the order made, such as "score2000xp +150", so a single comparison covers
  // the calls, their arguments and their order.
  std::vector<std::string> calls;
  void LoadAchievementsData(const std::string& json) override { calls.push_back("load " + json); }
  void CreateNewAchievementsData() override { calls.push_back("create"); }
  void IncrementAchievement(const std::string& id, int count) override {
    calls.push_back(id + " +" + std::to_string(count));
  }
  void MarkAchievementAsCompleted(const std::string& id) override { calls.push_back(id + " done"); }
};

TEST_F(AccountTest, TheLoginLoadsOrCreatesTheAchievementsAndExperienceAdvancesThem) {
  // Declared before the managers that point to it and used by both runs, so the list spans the two
  // logins.
  AchievementsRecorder recorder;
  PlayFabManager* m = MakeManager();
  // Must be set before the login, whose reply already loads or creates the achievements.
  m->achievements = &recorder;
  ASSERT_TRUE(LogIn(*m));
  // Stored on the server for the second run: its login finds this text and loads it, where the
  // first found none and created a fresh set.
  m->UpdateUserData("achievements", R"({"achievements":[]})", true);
  // With true the 150 points advance all three experience achievements. The 10 points with false
  // leave no entry in the list.
  PlayerProfile::UpdatePlayerXP(150, true);
  PlayerProfile::UpdatePlayerXP(10, false);
  ASSERT_TRUE(Settle(*m));
  EndRun(m);
  m = MakeManager();
  m->achievements = &recorder;
  ASSERT_TRUE(LogIn(*m));
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"create", "score2000xp +150", "score5000xp +150",
                                      "score10000xp +150", R"(load {"achievements":[]})"}));
}

}  // namespace
}  // namespace account::testing

namespace account::testing {
namespace {

// Two managers alive at once: the first stays the shared instance. A second listener would handle
// every login twice, so the subscriber count must stay at one, and the first must still be able to
// log in.
TEST_F(AccountTest, ALaterCopyOfTheManagerGivesWayToTheFirst) {
  PlayFabManager* first = MakeManager();
  PlayFabManager* second = MakeManager("another-device");
  (void)second;
  EXPECT_EQ(PlayFabManager::instance.get(), first);
  EXPECT_EQ(PlayFabManager::onLoginEvent.Count(), 1u) << "only the first listens to its logins";
  EXPECT_TRUE(LogIn(*first));
}

}  // namespace
}  // namespace account::testing
