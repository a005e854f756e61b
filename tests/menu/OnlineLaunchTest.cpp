/*
 * Plays the online launch from the menu to the table: the gates, the bet window, then a random
 * table, a new private room, a typed code or an accepted invitation. `rooms` acts as the room
 * service: the tests set its state, read the requests it recorded and call its stored lobby
 * callbacks by hand, so they decide whether and when an answer comes. The room manager's side is
 * played by calling the controller or the OnlineShell port. Game's static fields carry the mode
 * and the seats onward, and the closing test swaps in a recorder for achievements.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/app/Desktop.h"

namespace menu::testing {
namespace {

struct LoggedIn : LoggedInAtMainMenu {
  using LoggedInAtMainMenu::LoggedInAtMainMenu;
  // Moves the balance by the difference, through the profile's own add and subtract. `now` is read
  // once, so the second test cannot undo the first; an equal balance changes nothing.
  void SetCoins(int coins) {
    const int now = PlayerProfile::totalCoins();
    if (coins < now) PlayerProfile::SubtractCoins(now - coins);
    if (coins > now) PlayerProfile::AddCoins(coins - now);
  }
  // From the main menu through the bet window's play button to the create-or-join question.
  void ToPrivateQuestion() {
    m().PlayOnlinePrivate();
    Run(1);
    // An ASSERT in a helper ends just the helper; the calling test runs on.
    ASSERT_TRUE(Showing(UIWindows::SelectBetAmountWindow));
    m().SelectBetAndContinueToPlayOnline();
    Run(0.6);
    ASSERT_EQ(DialogBody(), Text(LKeys::CREATEORJOINROOM));
  }
  // Ends with the room asked for and not yet answered. The test then plays the room manager by
  // setting rooms.room and calling OnCreatePrivateRoom, or lets the time run out.
  void ToNewRoomWait() {
    ToPrivateQuestion();
    Answer(true);  // create
    Run(1.5);
    m().CretePrivateGameAfterPlayerCountSelection();
    Run(1);
  }
};

TEST(OnlineLaunch, EachGateStopsTheLaunchWithItsOwnWord) {
  struct Case {
    const char* name;
    std::function<void(LoggedIn&)> set;
    LKeys shows;  // TITLE: nothing shows, the bet window least of all
  };
  // 99 coins is one short of the 100 that a later test shows to be enough. The outdated build
  // opens no dialog of the menu's and still keeps the bet window shut.
  const Case cases[] = {
      {"no internet", [](LoggedIn& f) { f.SetInternet(false); }, LKeys::CHECKCONNECTION},
      {"tutorial never offered", [](LoggedIn&) { PlayerPreference::didShowTutorial(false); },
       LKeys::LEARNTOPLAY},
      {"outdated build", [](LoggedIn& f) { f.rooms.outdated = true; }, LKeys::TITLE},
      {"99 coins", [](LoggedIn& f) { f.SetCoins(99); }, LKeys::NOTENOUGHCOINSTOPLAY},
  };
  for (const auto& c : cases) {
    for (bool privateGame : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (privateGame ? ", private" : ", random"));
      LoggedIn f;
      c.set(f);
      privateGame ? f.m().PlayOnlinePrivate() : f.m().PlayOnlineRandom();
      f.Run(1);
      EXPECT_EQ(f.DialogBody(), c.shows == LKeys::TITLE ? "" : f.Text(c.shows));
      EXPECT_FALSE(f.Showing(UIWindows::SelectBetAmountWindow));
    }
  }
}

TEST(OnlineLaunch, WithoutALoginInThisRunTheMenuSaysSo) {
  LoggedIn f(false);
  f.m().PlayOnlineRandom();
  f.Run(1);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::NOTLOGGEDINMESSAGE));
  EXPECT_FALSE(f.Showing(UIWindows::SelectBetAmountWindow));
}

TEST(OnlineLaunch, PassingTheGatesOpensTheBetWindowWithTheVersionNoteForPrivateGames) {
  for (bool privateGame : {false, true}) {
    LoggedIn f;
    f.SetCoins(100);
    privateGame ? f.m().PlayOnlinePrivate() : f.m().PlayOnlineRandom();
    f.Run(1);
    EXPECT_TRUE(f.Showing(UIWindows::SelectBetAmountWindow));
    EXPECT_EQ(f.m().multiplayerVersionMessageLabel->activeSelf(), privateGame);
    // The mode is already set when the bet window opens, before any bet is confirmed.
    EXPECT_EQ(Game::playMode(), privateGame ? PlayModes::OnlinePrivate : PlayModes::OnlineRandom);
  }
}

TEST(OnlineLaunch, TooFewCoinsOffersTheFreeCoins) {
  LoggedIn f;
  f.SetCoins(99);
  f.m().PlayOnlineRandom();
  f.Run(1);
  ASSERT_EQ(f.DialogBody(), f.Text(LKeys::NOTENOUGHCOINSTOPLAY));
  f.Answer(true);
  EXPECT_FALSE(f.Showing(UIWindows::SelectBetAmountWindow));
  // Accepting the offer alone adds no coins.
  EXPECT_EQ(PlayerProfile::totalCoins(), 99);
}

TEST(OnlineLaunch, ARandomRoomIsJoinedFromTheTableOnceTheLobbyIsThere) {
  struct Case {
    bool inLobby;
    std::optional<bool> lobbyAnswer;  // none: it never answers
    bool loads;
    LKeys fails = LKeys::TITLE;
  };
  // In order: already in the lobby, lobby reached, lobby refused, lobby silent. The last two end
  // in the same alert, the silent one only through the time limit.
  const Case cases[] = {{true, std::nullopt, true},
                        {false, true, true},
                        {false, false, false, LKeys::NOTCONNECTEDTOPHOTON},
                        {false, std::nullopt, false, LKeys::NOTCONNECTEDTOPHOTON}};
  for (const auto& c : cases) {
    LoggedIn f;
    f.rooms.lobby = c.inLobby;
    f.rooms.room = true;  // a room left over from before
    f.m().PlayOnlineRandom();
    f.Run(1);
    f.m().SelectBetAndContinueToPlayOnline();
    f.Run(0.3);
    EXPECT_EQ(f.rooms.leaves, 1);
    // In the lobby the table is on its way already.
    EXPECT_EQ(DialogBox::showingLoadingScreen(), !c.inLobby);
    if (c.lobbyAnswer) {
      ASSERT_EQ(f.rooms.lobbyJoins.size(), 1u);
      f.rooms.lobbyJoins[0](*c.lobbyAnswer);
    }
    // An answered or unneeded lobby settles within 1; a silent one needs the full wait plus one
    // second for the time limit to strike.
    f.Wait(c.lobbyAnswer || c.inLobby ? 1 : IntroScreenUIController::kRoomWaitSeconds + 1);
    EXPECT_EQ(!f.loadedScenes.empty(), c.loads);
    EXPECT_EQ(f.DialogBody(), c.fails == LKeys::TITLE ? "" : f.Text(c.fails));
    if (c.loads) {
      EXPECT_EQ(Game::playMode(), PlayModes::OnlineRandom);
      EXPECT_TRUE(Game::isNewGame);
    } else {
      EXPECT_FALSE(DialogBox::showingLoadingScreen());
    }
  }
}

TEST(OnlineLaunch, AWaitForTheLobbyCanBeCancelledAndItsLateAnswerIsIgnored) {
  LoggedIn f;
  f.rooms.lobby = false;
  f.m().PlayOnlineRandom();
  f.Run(1);
  f.m().SelectBetAndContinueToPlayOnline();
  f.Run(0.6);
  ASSERT_TRUE(f.dialog().cancelLoadingButton->sceneObject()->activeSelf());
  f.dialog().cancelLoadingButton->TriggerClick();
  f.Run(1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  // A yes to the cancelled wait must not load the table, and running past the time limit must not
  // bring up its alert either.
  f.rooms.lobbyJoins.at(0)(true);
  f.Wait(IntroScreenUIController::kRoomWaitSeconds + 1);
  EXPECT_TRUE(f.loadedScenes.empty());
  EXPECT_EQ(f.DialogBody(), "");
}

TEST(OnlineLaunch, ANewPrivateRoomStartsAtTwoSeatsWithTheTimerOn) {
  LoggedIn f;
  f.ToPrivateQuestion();
  f.Answer(true);
  f.Run(1.5);
  auto& m = f.m();
  EXPECT_TRUE(f.Showing(UIWindows::CardsCountSelectorWindow));
  EXPECT_EQ(m.choice().totalPlayers, 2);
  EXPECT_TRUE(m.choice().useMultiplayerTimer);
  EXPECT_TRUE(m.useMPTimerPanel->activeSelf());
  EXPECT_EQ(m.useMPTimerLabel->text, f.Text(LKeys::ON));
  EXPECT_FALSE(m.twoPlayerSelectionDisabledState->activeSelf());
  m.SelectPrivateRoomPlayersCount(3);
  EXPECT_TRUE(m.twoPlayerSelectionDisabledState->activeSelf());
  EXPECT_TRUE(m.fourPlayerSelectionDisabledState->activeSelf());
  m.ToggleUseGameTimer();
  EXPECT_EQ(m.useMPTimerLabel->text, f.Text(LKeys::OFF));
  // Closing the chooser of a private game goes back to the bet.
  m.CloseSelectCardsWindow();
  f.Run(1.5);
  EXPECT_TRUE(f.Showing(UIWindows::SelectBetAmountWindow));
}

TEST(OnlineLaunch, APrivateRoomIsCreatedWithTheChoiceAndItsCodeShared) {
  LoggedIn f;
  f.ToNewRoomWait();
  EXPECT_EQ(f.rooms.creates, (std::vector<int>{2}));
  EXPECT_EQ(f.dialog().loadingText->text, f.Text(LKeys::CREATINGPRIVATEGAME));
  // The room manager reads the choice when it makes the room.
  EXPECT_EQ(Game::totalPlayers, 2);
  EXPECT_TRUE(Game::useMultiplayerTimer);
  EXPECT_EQ(Game::playMode(), PlayModes::OnlinePrivate);
  // The room service now counts as being in a room; the test then makes the call that the room
  // manager would.
  f.rooms.room = true;
  f.m().OnCreatePrivateRoom();
  f.Run(1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(f.Showing(UIWindows::SharePrivateRoomCodeWindow));
  EXPECT_EQ(f.m().privateRoomCodeShareLabel->text, "QX7P");
  f.m().SharePrivateRoomCode();
  // Sharing goes through the clipboard, with a toast to say so, and the text holds both the code
  // and the platforms message.
  const std::string shared = platform::ClipboardPort::Current().GetText();
  EXPECT_NE(shared.find("Room code: QX7P"), std::string::npos) << shared;
  EXPECT_NE(shared.find(f.account->shareUrlAvailablePlatformsMessage()), std::string::npos);
  EXPECT_EQ(f.dialog().toastText->text, f.Text(LKeys::SHARECOPIED));
  // The full room sends everyone to the table.
  f.m().LoadLevelWithDelay();
  f.Run(1);
  EXPECT_EQ(f.loadedScenes.front(), Game::GAMESCENENAME);
}

TEST(OnlineLaunch, ARoomThatIsNeverMadeEndsItsWaitAfterTheTimeLimit) {
  LoggedIn f;
  f.ToNewRoomWait();
  // The wait runs just to the limit; the extra Run gives the alert time to open.
  f.Wait(IntroScreenUIController::kRoomWaitSeconds);
  f.Run(1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::NOTCONNECTEDTOPHOTON));
  // One request only: the timeout does not try again.
  EXPECT_EQ(f.rooms.creates.size(), 1u);
}

TEST(OnlineLaunch, TheRoomManagerReachesTheMenuWhileItsSceneRuns) {
  LoggedIn f;
  auto& shell = Velmora::Port<Velmora::OnlineShell>::Get();
  EXPECT_TRUE(shell.HasIntroController());
  f.ToNewRoomWait();
  f.rooms.room = true;
  shell.OnCreatePrivateRoom();
  f.Run(1);
  EXPECT_TRUE(f.Showing(UIWindows::SharePrivateRoomCodeWindow));
  shell.LoadLevelWithDelay();
  f.Run(1);
  ASSERT_FALSE(f.loadedScenes.empty());
  // The menu's scene is gone: the room manager acts alone again.
  EXPECT_FALSE(Velmora::Port<Velmora::OnlineShell>::Get().HasIntroController());
  EXPECT_EQ(GameManager::instance->introScreenUIController, nullptr);
}

TEST(OnlineLaunch, FriendsAreWaitedForAWhileThenTheRoomIsLeft) {
  LoggedIn f;
  f.ToNewRoomWait();
  f.rooms.room = true;
  f.m().OnCreatePrivateRoom();
  // Five seconds short of the limit the window is still up; six more take it one second past.
  f.Wait(IntroScreenUIController::kFriendsWaitSeconds - 5);
  EXPECT_TRUE(f.Showing(UIWindows::SharePrivateRoomCodeWindow));
  f.Wait(6);
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::SharePrivateRoomCodeWindow));
  EXPECT_EQ(f.rooms.leaves, 1);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::NOONEJOINED));
}

TEST(OnlineLaunch, ACodeIsJoinedAsTypedOnlyWhenItHasFourCharacters) {
  struct Case {
    const char* typed;
    bool joins;
  };
  // Four blanks have the right length and are still refused; `ab1c` passes and keeps its lower
  // case.
  const Case cases[] = {{"ab1c", true}, {"AB1", false}, {"    ", false}, {"AB12C", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    LoggedIn f;
    f.ToPrivateQuestion();
    f.Answer(false);  // join
    f.Run(1.5);
    ASSERT_TRUE(f.Showing(UIWindows::EnterPrivateRoomCodeWindow));
    EXPECT_EQ(f.m().privateRoomCodeInputField->text(), "");
    // The field takes four characters; a longer code can only come from elsewhere.
    f.m().privateRoomCodeInputField->SetText(c.typed);
    // The field cuts AB12C to AB12, a valid code, so the long one goes straight to JoinPrivateRoom
    // to test the length check there.
    if (std::string(c.typed).size() > 4) {
      EXPECT_EQ(f.m().privateRoomCodeInputField->text(), "AB12");
      f.m().JoinPrivateRoom(c.typed);
    } else {
      f.m().JoinPrivateRoom();
    }
    f.Run(0.6);
    if (c.joins) {
      EXPECT_EQ(f.rooms.joins, (std::vector<std::string>{c.typed}));
      EXPECT_TRUE(DialogBox::showingLoadingScreen());
    } else {
      EXPECT_TRUE(f.rooms.joins.empty());
      EXPECT_EQ(f.DialogBody(), f.Text(LKeys::ENTERVALIDROOMCODE));
      EXPECT_TRUE(f.Showing(UIWindows::EnterPrivateRoomCodeWindow));
    }
  }
}

TEST(OnlineLaunch, AnAcceptedInvitationGoesFromTheBetStraightToItsRoom) {
  LoggedIn f;
  f.rooms.lobby = false;
  // The invitation replaces the create-or-join question: the room code comes from the hub, not
  // from a field.
  Game::acceptingInvite = true;
  Game::roomCodeForInvitedGame = "ZZ99";
  f.m().JoinPrivateGameThroughNotification();
  f.Run(1);
  ASSERT_TRUE(f.Showing(UIWindows::SelectBetAmountWindow));
  f.m().SelectBetAndContinueToPlayOnline();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), "");
  // The lobby asked for without an answer wanted, then once more to join the room.
  ASSERT_EQ(f.rooms.lobbyJoins.size(), 2u);
  f.rooms.lobbyJoins[1](true);
  EXPECT_EQ(f.rooms.joins, (std::vector<std::string>{"ZZ99"}));
  f.m().LoadLevelWithDelay();
  f.Run(1);
  EXPECT_EQ(f.loadedScenes.front(), Game::GAMESCENENAME);
  EXPECT_EQ(Game::playMode(), PlayModes::OnlinePrivate);
}

}  // namespace
}  // namespace menu::testing

namespace menu::testing {
namespace {

struct RecordingAchievements : AchievementsPort {
  std::vector<std::string> increments;
  // The menu's own: the profile advances the experience ones itself.
  void IncrementAchievement(const std::string& id, int count) override {
    // rfind with position 0 matches only at the start, so this drops the ids that begin with
    // `score`.
    if (id.rfind("score", 0) == 0) return;
    // One entry per step, so a count of 2 would show as the id twice.
    for (int i = 0; i < count; ++i) increments.push_back(id);
  }
};

TEST(OnlineLaunch, ANewPrivateRoomAndALevelUpAdvanceTheirAchievements) {
  LoggedIn f;
  RecordingAchievements achievements;
  // The account is given a plain pointer to this local, which is destroyed before `f`; hence the
  // reset at the end of the test.
  f.account->achievements = &achievements;
  f.ToPrivateQuestion();
  f.Answer(true);
  EXPECT_EQ(achievements.increments, (std::vector<std::string>{"playonePrivateGame"}));
  // The hub reports no rise from level 0, the level of a run that starts unset.
  PlayerProfile::UpdatePlayerXP(60, true);
  // Drops whatever the move off level 0 recorded, so that the next check sees the second rise
  // alone.
  achievements.increments.clear();
  // Two levels gained at once still give one step to each of the three.
  PlayerProfile::UpdatePlayerXP(200, true);  // level 1 to level 3
  EXPECT_EQ(achievements.increments,
            (std::vector<std::string>{"completelevel2", "completelevel5", "completelevel10"}));
  f.account->achievements = nullptr;
}

}  // namespace
}  // namespace menu::testing
