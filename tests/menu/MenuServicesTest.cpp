/*
 * Drives the menu's services and profile windows through the controller's public methods and
 * checks the dialogs, windows, labels and stored values that follow. Tests without a backend start
 * from AtMainMenu, with the internet off; those that need a login use LoggedInAtMainMenu and a
 * local server. Two clocks matter: animations follow virtual frames, while server answers come in
 * real time and need PumpUntil. Many checks depend on a transition having finished, so the runs
 * between calls are part of each test.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "account/GuestAvatars.h"
#include "core/SoundManager.h"
#include "core/StoreLinks.h"
#include "platform/app/Desktop.h"

namespace menu::testing {
namespace {

// The skin's pages, the store, and the desktop's opener as the test sees it.
struct WithPages : AtMainMenu {
  // The base constructor has already set a plain skin and shown the menu, so this skin replaces it
  // afterwards. The pages therefore have to be read from the skin when they are asked for.
  WithPages() {
    account::testing::UseSkin(GameMode::Online, "velmora",
                              R"(, "_privacyPolicyURL": "https://velmora.example/privacy",)"
                              R"( "_facebookPageURL": "https://social.example/velmora",)"
                              R"( "_androidDeveloperID": "Velmora Studio", "_baseGoogleLink": 1)");
    StoreLinks::Set({"https://store.example/", "", ""});
    // No program starts: the last argument, which is the address, is recorded, and Ok tells the
    // caller that the opening worked.
    platform::spawnProgram() = [this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return platform::Ok();
    };
  }
  ~WithPages() override {
    // The hook captures this fixture, so it must be gone before the fixture is.
    platform::spawnProgram() = nullptr;
    StoreLinks::Set({});
  }
  std::vector<std::string> opened;
};

TEST(MenuServices, EachPageOpensItsAddressOnlyWithTheInternet) {
  using Action = void (IntroScreenUIController::*)();
  // The last address shows the developer's name encoded for a query: the space in "Velmora Studio"
  // becomes a plus sign.
  const struct {
    const char* name;
    Action action;
    const char* address;
  } pages[] = {
      {"privacy", &IntroScreenUIController::ShowTermsOfUse, "https://velmora.example/privacy"},
      {"our page", &IntroScreenUIController::ShowFacebookPage, "https://social.example/velmora"},
      {"more games", &IntroScreenUIController::ShowMoreGamesWindow,
       "https://store.example/store/apps/developer?id=Velmora+Studio"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    // A new fixture for each page starts offline with an empty list, so an earlier page cannot
    // satisfy a later check.
    WithPages f;
    (f.m().*page.action)();
    f.Run(0.5);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_EQ(f.DialogBody(), f.Text(LKeys::CHECKCONNECTION));
    f.Answer(true);
    f.SetInternet(true);
    (f.m().*page.action)();
    // No frame runs after the call, so the address must be opened within it; comparing the whole
    // list also rules out a second opening.
    EXPECT_EQ(f.opened, std::vector<std::string>{page.address});
  }
}

TEST(MenuServices, APageThatIsNotAWebAddressOpensNothing) {
  WithPages f;
  // With the internet on, the connection check cannot be the reason that nothing opens.
  f.SetInternet(true);
  account::testing::UseSkin(GameMode::Online, "velmora",
                            R"(, "_privacyPolicyURL": "file:///etc/passwd",)"
                            R"( "_facebookPageURL": "", "_androidDeveloperID": "a;rm -rf")");
  f.m().ShowTermsOfUse();
  f.m().ShowFacebookPage();
  f.m().ShowMoreGamesWindow();
  EXPECT_TRUE(f.opened.empty());
}

TEST(MenuServices, TheSoundSwitchesFlipAndTheirTicksFollow) {
  AtMainMenu f;
  f.m().sceneObject()->AddComponent<SoundManager>();
  for (bool music : {true, false}) {
    for (bool effects : {true, false}) {
      SCOPED_TRACE(std::to_string(music) + std::to_string(effects));
      // The preferences are set while the settings are closed, so the ticks checked below show
      // that opening the screen reads them.
      PlayerPreference::isMusicEnabled(music);
      PlayerPreference::isSFXEnabled(effects);
      f.m().ShowSettingsScreen();
      f.Run(1);
      ASSERT_TRUE(f.Showing(UIScreens::SettingsScreen));
      EXPECT_EQ(f.m().toggleMusicTickMark->activeSelf(), music);
      EXPECT_EQ(f.m().toggleSFXTickMark->activeSelf(), effects);
      f.m().ToggleMusic();
      EXPECT_EQ(PlayerPreference::isMusicEnabled(), !music);
      EXPECT_EQ(f.m().toggleMusicTickMark->activeSelf(), !music);
      f.m().ToggleSFX();
      EXPECT_EQ(PlayerPreference::isSFXEnabled(), !effects);
      EXPECT_EQ(f.m().toggleSFXTickMark->activeSelf(), !effects);
      // Leaving the settings lets the next round open them again with another of the four
      // combinations.
      f.m().ShowScreen(UIScreens::MainMenuScreen);
      f.Run(1);
    }
  }
}

TEST(MenuServices, ALanguageChosenInTheSettingsChangesEveryShownText) {
  AtMainMenu f;
  f.m().ShowSettingsScreen();
  f.Run(1);
  f.m().ChangeLanguage(LanguageCode::de);
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::de);
  f.m().ShowGameRulesWindow();
  f.Run(1);
  const platform::Text* title = nullptr;
  for (auto* t : f.m()
                     .GetWindow(UIWindows::GameRulesWindow)
                     ->sceneObject()
                     ->GetComponentsInChildren<platform::Text>()) {
    // Keeps the first text named "Title" and passes over later ones.
    if (!title && t->sceneObject()->name() == "Title") title = t;
  }
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, f.Text(LKeys::GAMERULES));
  // The check above would also pass if both sides had stayed English, so this one proves that the
  // language changed.
  EXPECT_NE(title->text, "Game Rules");
}

TEST(MenuServices, TheGameIsSharedWithItsOwnTextOnTheClipboard) {
  // The shared text includes a message held by the account manager, which plain AtMainMenu does
  // not create.
  LoggedInAtMainMenu f;
  f.m().ShareOnFacebook();
  const std::string shared = platform::ClipboardPort::Current().GetText();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins this way.
  EXPECT_EQ(shared.rfind("Hi there,\n    I want to play Velmora with you! \n Please download", 0),
            0u)
      << shared;
  EXPECT_NE(shared.find(f.account->shareUrlAvailablePlatformsMessage() + "\n\nThanks."),
            std::string::npos);
  EXPECT_EQ(f.dialog().toastText->text, f.Text(LKeys::SHARECOPIED));
}

TEST(MenuServices, EachWindowBehindTheGatesSaysWhichIsMissing) {
  using Action = void (IntroScreenUIController::*)();
  const struct {
    const char* name;
    Action action;
  } gated[] = {
      {"friends", &IntroScreenUIController::ShowFriendsWindow},
      {"leaderboard", &IntroScreenUIController::ShowLeaderboardWindow},
      {"achievements", &IntroScreenUIController::ShowAchievementsWindow},
      {"news", &IntroScreenUIController::ShowTitleNewsWindow},
      {"profile", &IntroScreenUIController::ShowPlayerProfileWindow},
  };
  for (const auto& g : gated) {
    SCOPED_TRACE(g.name);
    // This fixture has no account manager, so once the internet is back the login is the gate that
    // still stops the window.
    AtMainMenu f;
    (f.m().*g.action)();
    f.Run(0.5);
    EXPECT_EQ(f.DialogBody(), f.Text(LKeys::CHECKCONNECTION));
    f.Answer(true);
    f.SetInternet(true);  // but no login in this run
    (f.m().*g.action)();
    f.Run(0.5);
    EXPECT_EQ(f.DialogBody(), f.Text(LKeys::NOTLOGGEDINMESSAGE));
    f.Answer(true);
    // A refused request must leave nothing half open, neither the window nor a loading screen that
    // would cover the menu.
    EXPECT_FALSE(f.m().IsAnyWindowOpen());
    EXPECT_FALSE(DialogBox::showingLoadingScreen());
  }
}

TEST(MenuServices, PassingTheGatesOpensEachWindow) {
  using Action = void (IntroScreenUIController::*)();
  const struct {
    Action action;
    UIWindows window;
  } gated[] = {
      {&IntroScreenUIController::ShowFriendsWindow, UIWindows::FriendsWindow},
      {&IntroScreenUIController::ShowLeaderboardWindow, UIWindows::LeaderboardWindow},
      {&IntroScreenUIController::ShowAchievementsWindow, UIWindows::AchievementsWindow},
      {&IntroScreenUIController::ShowPlayerProfileWindow, UIWindows::ProfileWindow},
  };
  LoggedInAtMainMenu f;
  for (const auto& g : gated) {
    SCOPED_TRACE(enums::Name(g.window));
    (f.m().*g.action)();
    f.Run(1);
    EXPECT_TRUE(f.Showing(g.window));
    // All four windows share one fixture, so each is closed and given a second to go before the
    // next opens.
    f.m().HideWindow(g.window, {});
    f.Run(1);
  }
}

TEST(MenuServices, TheNewsShowsTheLatestItem) {
  LoggedInAtMainMenu f;
  f.m().ShowTitleNewsWindow();
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  // The reply arrives in real time, so running a fixed number of virtual frames could finish
  // before it comes.
  ASSERT_TRUE(f.PumpUntil([&] { return f.m().titleNewsTitleText->text == "Big news"; }));
  EXPECT_EQ(f.m().titleNewsBodyText->text, "Body text");
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(f.Showing(UIWindows::TitleNewsWindow));
}

TEST(MenuServices, NewsThatCannotComeSaysSoAndClosesItsWindow) {
  LoggedInAtMainMenu f;
  // Only the server is destroyed; the account manager keeps its login, so the request passes the
  // gates and fails on the call itself.
  f.backend.reset();  // the server goes away after the login
  f.m().ShowTitleNewsWindow();
  ASSERT_TRUE(f.PumpUntil([&] { return f.DialogBody() == f.Text(LKeys::NONEWS); }));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  f.Answer(true);
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::TitleNewsWindow));
}

TEST(MenuServices, CancellingTheNewsClosesTheWindowAndTheLateAnswerChangesNothing) {
  LoggedInAtMainMenu f;
  f.m().ShowTitleNewsWindow();
  f.Frame();
  // Stops here if the loading screen offers no cancel, since the click below depends on that
  // button.
  ASSERT_TRUE(f.dialog().cancelLoadingButton->sceneObject()->activeSelf());
  f.dialog().cancelLoadingButton->TriggerClick();
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::TitleNewsWindow));
  // The server's answer arrives after the cancel.
  f.PumpUntil([] { return false; }, 1);
  // The pump above has a condition that is never true, so it spends a full real second on frames,
  // leaving time for the late answer to come before these checks.
  EXPECT_EQ(f.m().titleNewsTitleText->text, "");
  EXPECT_EQ(f.DialogBody(), "");
  EXPECT_FALSE(f.Showing(UIWindows::TitleNewsWindow));
}

// A logged-in player whose profile window shows.
struct AtProfile : LoggedInAtMainMenu {
  AtProfile() {
    // Set before the window opens, so its level label and bar are filled from 60 experience.
    PlayerProfile::playerXP(60);
    m().ShowPlayerProfileWindow();
    Run(1);
    EXPECT_TRUE(Showing(UIWindows::ProfileWindow));
  }
  void ToEditWindow() {
    m().ShowUpdateProfileWindow();
    Run(1.5);
    // A failed ASSERT returns only from this helper; the test that called it goes on.
    ASSERT_TRUE(Showing(UIWindows::UpdateProfileWindow));
  }
  int SelectedCells() const {
    int n = 0;
    for (const auto& cell : menu->updateGuestAvatars) {
      // The comparison counts as 1 or 0, so the sum is the number of cells in the selected colour.
      n += cell->bgSprite->color == menu->guestAvatarSelectedColor;
    }
    return n;
  }
};

TEST(MenuProfile, TheWindowShowsTheWholeNameTheCountsAndTheLevel) {
  AtProfile f;
  auto& m = f.m();
  // Portuguese has an accented letter in its word for level, which tests the capitals beyond plain
  // ASCII.
  m.ChangeLanguage(LanguageCode::pt);
  PlayerProfile::playerName("Bartholomew Ada");
  m.ShowPlayerProfileWindow();
  f.Run(2);  // the bar moves after half a second, for a second
  EXPECT_EQ(m.profileWindowPlayerNameLabel->text, "Bartholomew Ada");
  EXPECT_EQ(m.profileWindowPlayerCoinsLabel->text, std::to_string(PlayerProfile::totalCoins()));
  EXPECT_EQ(m.profileWindowGamePlayedStatsLabel->text,
            std::to_string(PlayerProfile::gamesPlayed()));
  EXPECT_EQ(m.profileWindowWinCountLabel->text, std::to_string(PlayerProfile::winCount()));
  // Level 1 with 60 experience, 125 for level 2; the level's word in capitals, accents too.
  EXPECT_EQ(m.profileWindowPlayerLevelLabel->text, "N\u00cdVEL: 1\nXP      : 60/125");
  // The label gives total experience, 60/125, but the bar counts from the level's start at 50,
  // hence 10 of 75.
  EXPECT_NEAR(m.profileWindowProfileLevelSlider->value(), 10.0f / 75, 1e-4);
  EXPECT_FALSE(m.profileLoader->activeSelf());
  EXPECT_EQ(m.profileWindowPlayerProfileSprite->sprite, GuestAvatars::Sprite(0));
  EXPECT_TRUE(m.updateProfileButton->activeSelf());
  // A name from a social network's login is not edited here.
  PlayerPreference::loginType(LoginType::Facebook);
  m.ShowPlayerProfileWindow();
  EXPECT_FALSE(m.updateProfileButton->activeSelf());
  EXPECT_FALSE(m.profileWindowEditNameButton->activeSelf());
}

TEST(MenuProfile, ClosingTheEditWindowWithoutSavingKeepsTheAvatar) {
  AtProfile f;
  // The account holds the choice being edited and the preference the saved one; they start equal,
  // so a later difference comes from the edit.
  f.account->guestAvatarIndex = 2;
  PlayerPreference::avatarIndex(2);
  f.ToEditWindow();
  auto& m = f.m();
  ASSERT_EQ(m.updateGuestAvatars.size(), 8u);
  EXPECT_EQ(f.SelectedCells(), 1);
  EXPECT_EQ(m.updateGuestAvatars[2]->bgSprite->color, m.guestAvatarSelectedColor);
  EXPECT_EQ(m.updateGuestNameInputField->text(), "Ada");
  m.SelectUpdateAvatar(m.updateGuestAvatars[5]->bgSprite, 5);
  EXPECT_EQ(f.SelectedCells(), 1);
  // A selection reaches the account at once, before any save, which is why closing has to put the
  // old index back.
  EXPECT_EQ(f.account->guestAvatarIndex, 5);
  // The eight cells have indexes 0 to 7, so 8 is the first one outside, and the choice of 5 must
  // stand.
  m.SelectUpdateAvatar(nullptr, 8);  // not one of the list
  EXPECT_EQ(f.account->guestAvatarIndex, 5);
  m.OnBackKey();
  f.Run(1.5);
  // The edit went from 2 to 5 without a save, so the account returns to 2 and the preference still
  // holds 2.
  EXPECT_EQ(f.account->guestAvatarIndex, 2);
  EXPECT_EQ(PlayerPreference::avatarIndex(), 2);
  EXPECT_TRUE(f.Showing(UIWindows::ProfileWindow));
  EXPECT_FALSE(f.Showing(UIWindows::UpdateProfileWindow));
  // Opened again, the cells are made anew, not added to.
  f.ToEditWindow();
  EXPECT_EQ(m.updateGuestAvatars.size(), 8u);
  EXPECT_EQ(m.updateGuestAvatarParent->childCount(), 8u);
}

TEST(MenuProfile, AnEditedNameIsCheckedThenSavedWithTheAvatar) {
  // An empty alert means that the edit is saved. The first case has a good name but -1, no avatar
  // chosen, and is refused for that alone. The last is tidied before saving: outer spaces go,
  // inner runs become one space and the exclamation mark is dropped, leaving "Ada Lovelace".
  const struct {
    const char* typed;
    int avatar;
    std::optional<LKeys> alert;
  } cases[] = {
      {"Ada Lovelace", -1, LKeys::CHOOSESUITABLEAVATAR},
      {"A!", 3, LKeys::PLAYERNAMEERROR},
      {"Big Bastard", 3, LKeys::BADWORDINNAME},
      {"  Ada   Lovelace! ", 3, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    AtProfile f;
    f.ToEditWindow();
    // Written after the window has opened, so that opening it cannot replace the case's choice; no
    // cell is clicked.
    f.account->guestAvatarIndex = c.avatar;
    f.m().updateGuestNameInputField->SetText(c.typed);
    f.m().SubmitUpdateUserName();
    f.Run(1.5);
    if (c.alert) {
      EXPECT_EQ(f.DialogBody(), f.Text(*c.alert));
      // A refused edit leaves the old name and keeps the window open for another try.
      EXPECT_EQ(PlayerProfile::playerName(), "Ada");
      EXPECT_TRUE(f.Showing(UIWindows::UpdateProfileWindow));
      continue;
    }
    EXPECT_EQ(f.DialogBody(), "");
    EXPECT_EQ(PlayerProfile::playerName(), "Ada Lovelace");
    EXPECT_EQ(f.m().profileWindowPlayerNameLabel->text, "Ada Lovelace");
    // The picture on the main menu must follow as well, although the profile window is what shows.
    EXPECT_EQ(f.m().mainMenuProfileImage->sprite, GuestAvatars::Sprite(3));
    EXPECT_TRUE(f.Showing(UIWindows::ProfileWindow));
    // What was saved is what a later close keeps.
    f.ToEditWindow();
    f.m().CloseUpdateProfileWindow();
    EXPECT_EQ(f.account->guestAvatarIndex, 3);
  }
}

TEST(MenuProfile, LoggingOutAsksThenGoesBackToTheGuestWindow) {
  AtProfile f;
  f.m().LogOutFromPlayfab();
  f.Run(0.5);
  ASSERT_EQ(f.DialogBody(), f.Text(LKeys::AREYOUSURETOLOGOUT));
  f.Answer(false);
  // Answering no must leave the login untouched, so the question is asked again below and answered
  // yes.
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  f.m().LogOutFromPlayfab();
  f.Run(0.5);
  f.Answer(true);
  f.Run(2);
  EXPECT_FALSE(PlayerPreference::isLoggedIn());
  // Logging out clears the choice to -1, so the next guest does not inherit this player's avatar.
  EXPECT_EQ(f.account->guestAvatarIndex, -1);
  EXPECT_TRUE(f.Showing(UIScreens::LoginScreen));
  EXPECT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
  EXPECT_EQ(f.m().guestNameInputField->text(), "");
  // A new name logs in again and the main menu follows.
  f.m().SelectAvatar(f.m().guestAvatars[1]->bgSprite, 1);
  f.m().SubmitUserName("Grace");
  // The login needs the server's real-time reply, and the lock must also be free, as the screen
  // can be active while its transition still runs.
  ASSERT_TRUE(
      f.PumpUntil([&] { return f.Showing(UIScreens::MainMenuScreen) && !Game::tweeningUI; }));
  EXPECT_EQ(PlayerProfile::playerName(), "Grace");
}

}  // namespace
}  // namespace menu::testing
