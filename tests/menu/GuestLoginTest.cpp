/*
 * Takes a new player through the splash screen's language choice and the guest window, where an
 * avatar and a name are submitted. The fixture starts with a language already chosen, so the guest
 * window opens at once; the language tests build their own start. Online and Offline builds follow
 * different rules, and a refused name must leave the stored one and the window untouched.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"

namespace menu::testing {
namespace {

// The guest window of a first run, open and waiting for a name.
struct GuestFixture : MenuFixture {
  // The device and account are set up before StartMenu, because the menu picks its first window
  // from them.
  explicit GuestFixture(GameMode build) : MenuFixture(build) {
    Device d;
    d.languageChosen = true;
    Hold(d);
    MakeAccount(false);
    StartMenu();
    Run(3);
    EXPECT_TRUE(Showing(UIWindows::GuestLoginWindow));
  }
  // The index must lie inside the avatar list, since it is used to look up the sprite; tests of
  // bad indexes call SelectAvatar directly.
  void PickAvatar(int i) { menu->SelectAvatar(menu->guestAvatars[i]->bgSprite, i); }
};

// Names are cleaned before they are measured: "  Jo  hn!! " loses its outer spaces, the marks and
// the doubled space and is kept as "Jo hn", while "a!" shrinks to one letter and fails. Three
// letters pass and two don't. The Online build also wants an avatar and refuses bad words; the
// Offline build accepts the same name without either check.
TEST(GuestLogin, TheNameRulesAndTheirAlertsByBuild) {
  struct Case {
    GameMode build;
    bool avatar;
    const char* typed;
    LKeys alert;  // TITLE: accepted
    const char* kept;
  };
  const Case cases[] = {
      {GameMode::Online, true, "  Jo  hn!! ", LKeys::TITLE, "Jo hn"},
      {GameMode::Online, true, "a!", LKeys::PLAYERNAMEERROR, nullptr},
      {GameMode::Online, true, "!!??", LKeys::PLAYERNAMEERROR, nullptr},
      // The avatar is asked for before the name is looked at.
      {GameMode::Online, false, "Jo hn", LKeys::CHOOSESUITABLEAVATAR, nullptr},
      {GameMode::Online, false, "a", LKeys::CHOOSESUITABLEAVATAR, nullptr},
      {GameMode::Online, true, "Big Bastard", LKeys::BADWORDINNAME, nullptr},
      {GameMode::Offline, false, "Ada", LKeys::TITLE, "Ada"},
      {GameMode::Offline, false, "Big Bastard", LKeys::TITLE, "Big Bastard"},
      {GameMode::Offline, false, "Al", LKeys::PLAYERNAMEERROR, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GuestFixture f(c.build);
    if (c.avatar) f.PickAvatar(3);
    f.menu->SubmitUserName(std::string(c.typed));
    f.Run(0.6);
    if (c.alert == LKeys::TITLE) {
      EXPECT_EQ(f.DialogBody(), "");
      EXPECT_EQ(PlayerProfile::playerName(), c.kept);
      EXPECT_FALSE(f.Showing(UIWindows::GuestLoginWindow));
    } else {
      // The name is still the default "Player", so a refused entry was not stored even in part.
      EXPECT_EQ(f.DialogBody(), f.Text(c.alert));
      EXPECT_EQ(PlayerProfile::playerName(), "Player");
      EXPECT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
    }
  }
}

TEST(GuestLogin, TheOfflineBuildOpensTheMenuWithoutABackend) {
  GuestFixture f(GameMode::Offline);
  f.menu->SubmitUserName(std::string("Ada"));
  f.Run(2);
  EXPECT_TRUE(f.Showing(UIScreens::MainMenuScreen));
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(f.menu->mainMenuProfileNameLabel->text, "Ada");
}

TEST(GuestLogin, AnAvatarIsOneOfTheListAndMarkedAlone) {
  GuestFixture f(GameMode::Online);
  auto& m = *f.menu;
  // Eight entries make 0 to 7 the valid indexes; the rejected ones further down lie just outside,
  // at 8 and -1.
  ASSERT_EQ(m.guestAvatars.size(), 8u);
  // The second pick has to clear the mark of the first, which the loop over all eight colours
  // confirms.
  f.PickAvatar(6);
  f.PickAvatar(2);
  EXPECT_EQ(f.account->guestAvatarIndex, 2);
  EXPECT_EQ(PlayerPreference::avatarIndex(), 2);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(m.guestAvatars[i]->bgSprite->color,
              i == 2 ? m.guestAvatarSelectedColor : m.guestAvatarDeselectedColor);
  }
  // An index from outside the list changes nothing.
  m.SelectAvatar(m.guestAvatars[0]->bgSprite, 8);
  m.SelectAvatar(nullptr, -1);
  EXPECT_EQ(f.account->guestAvatarIndex, 2);
  EXPECT_EQ(PlayerPreference::avatarIndex(), 2);
  // One that the account holds from elsewhere is no avatar either.
  f.account->guestAvatarIndex = 42;
  // The stored preference is still a valid 2, so the alert shows that the account's index is the
  // one checked.
  m.SubmitUserName(std::string("Ada"));
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::CHOOSESUITABLEAVATAR));
}

TEST(GuestLogin, WithoutInternetTheNameIsNotSentAndTheWindowStays) {
  GuestFixture f(GameMode::Online);
  f.PickAvatar(1);
  // The name goes through the input field here, because SubmitUserName is called without one.
  f.menu->guestNameInputField->SetText("Ada");
  f.SetInternet(false);
  f.menu->SubmitUserName();
  f.Run(0.6);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::CHECKCONNECTION));
  f.Answer(true);
  // Confirming the connection alert returns to the window and must not quit the game.
  EXPECT_FALSE(platform::Application::isQuitRequested());
  EXPECT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
  EXPECT_EQ(PlayerProfile::playerName(), "Player");
}

TEST(GuestLogin, ALanguageTapSetsItAndOpensTheWindow) {
  MenuFixture f;
  f.MakeAccount(false);
  auto& m = f.StartMenu();
  f.Run(3);
  ASSERT_TRUE(m.selectLangButtons->activeSelf());
  // The code's numeric value indexes both button lists, so their entries have to follow the order
  // of the enum.
  const auto de = static_cast<std::size_t>(LanguageCode::de);
  m.splashscreenLangButtons[de].button->TriggerClick();
  f.Run(1);
  EXPECT_EQ(Localization::Instance().language(), LanguageCode::de);
  EXPECT_TRUE(PlayerPreference::defaultLangSelected());
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::de);
  EXPECT_FALSE(m.selectLangButtons->activeSelf());
  EXPECT_TRUE(f.Showing(UIWindows::GuestLoginWindow));
  // One tap marks the language on the splash buttons and in the other button list as well, so the
  // two can't disagree.
  EXPECT_EQ(m.splashscreenLangButtons[de].label->color, m.langSelectedColor);
  EXPECT_EQ(m.langButtons[de].label->color, m.langSelectedColor);
  EXPECT_EQ(m.langButtons[0].label->color, m.langDeselectedColor);
  // The back key closes the window and brings the languages back.
  m.OnBackKey();
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::GuestLoginWindow));
  EXPECT_TRUE(m.selectLangButtons->activeSelf());
}

TEST(GuestLogin, TheChosenLanguageComesBackAtTheNextStart) {
  MenuFixture f;
  Device d;
  d.storedProfile = true;
  d.languageChosen = true;
  f.Hold(d);
  PlayerPreference::defaultSelectedLangCode(LanguageCode::it);
  f.internet = false;
  // The language is checked with no time run in between, so it must be restored during the start
  // itself, and without internet.
  f.StartMenu();
  EXPECT_EQ(Localization::Instance().language(), LanguageCode::it);
  // Localization is a single shared instance, so English is put back for the tests that run
  // afterwards.
  Localization::Instance().SetLanguage(LanguageCode::en);
}

}  // namespace
}  // namespace menu::testing
