#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/GuestAvatars.h"
#include "match/PlayerProfilePort.h"
#include "match/ProfilePort.h"
#include "platform/backend/BackendClient.h"

namespace account::testing {
namespace {

using server::testing::StoreKind;

// Where each profile value is read from and written to, by build, login and internet. The
// device keeps coins 1000, experience 40, 3 games and 2 wins; the account holds 500 coins.
// Then the profile takes +100 and -30 coins, +60 experience, one game and one win, and the
// internet (when it was off) comes back.
struct SourceCase {
  const char* name;
  GameMode build;
  bool login;
  bool internet;  // while the values change
  // Read before the changes.
  int coins, xp, games, wins;
  int coinsAfter;
  // The server's copy while the internet is off, and at the end ("-": no such value; no
  // server values at all: no account).
  std::int64_t serverCoinsMeanwhile;
  const char* serverXP;
  const char* serverGames;
  const char* serverWins;
  std::int64_t serverCoins;
  std::int64_t serverBoards;  // both leaderboards; -1: none
};

const SourceCase kSources[] = {
    // The account's balance, and every change to the backend at once (the account had no
    // experience, so the login wrote "0" and the run kept the device's 40).
    {"OnlineLoggedIn", GameMode::Online, true, true, 500, 40, 3, 2, 570, 570, "100", "4", "3", 570,
     3},
    // The same values; the backend's copy waits for the internet, then lands.
    {"OnlineInternetLostAfterLogin", GameMode::Online, true, false, 500, 40, 3, 2, 570, 500, "100",
     "4", "3", 570, 3},
    // No login in this run: the device's copy alone.
    {"OnlineWithoutInternetOrLogin", GameMode::Online, false, false, 1000, 40, 3, 2, 1070, 0,
     nullptr, nullptr, nullptr, 0, -1},
    {"Offline", GameMode::Offline, false, true, 1000, 40, 3, 2, 1070, 0, nullptr, nullptr, nullptr,
     0, -1},
};

void PrintTo(const SourceCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileSourceTest : public AccountFixtureBase, public ::testing::TestWithParam<SourceCase> {
 public:
  ProfileSourceTest() : AccountFixtureBase(StoreKind::Sqlite) {}
};

TEST_P(ProfileSourceTest, ValuesAreReadAndWrittenWhereTheBuildAndTheLoginSay) {
  const SourceCase& c = GetParam();
  PlayerPreference::coins(1000);
  PlayerPreference::playerXP(40);
  PlayerPreference::gamesPlayed(3);
  PlayerPreference::winCount(2);
  UseSkin(c.build);
  platform::BackendClient direct(backend->address());
  std::string me;
  direct.LoginWithCustomId("device-source", true, "velmora", [&](auto r) {
    direct.AddCurrency("CN", 500, "", [&, id = r->playerId](auto) { me = id; });
  });
  ASSERT_TRUE(PumpUntil([&] { return !me.empty(); }));
  PlayFabManager* m = MakeManager("device-source");
  if (c.login) {
    ASSERT_TRUE(LogIn(*m));
    ASSERT_TRUE(Settle(*m));
  }
  internet = c.internet;

  EXPECT_EQ(PlayerProfile::totalCoins(), c.coins);
  EXPECT_EQ(PlayerProfile::playerXP(), c.xp);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), c.games);
  EXPECT_EQ(PlayerProfile::winCount(), c.wins);

  PlayerProfile::AddCoins(100);
  PlayerProfile::SubtractCoins(30);
  PlayerProfile::UpdatePlayerXP(60, true);
  PlayerProfile::gamesPlayed(PlayerProfile::gamesPlayed() + 1);
  PlayerProfile::winCount(PlayerProfile::winCount() + 1);
  RunFor(1);
  if (internet) {
    ASSERT_TRUE(Settle(*m));
  }
  const std::int64_t meanwhile = ServerCoins(me) - 500;
  internet = true;
  ASSERT_TRUE(Settle(*m));

  EXPECT_EQ(PlayerProfile::totalCoins(), c.coinsAfter);
  // The device's copy always follows.
  EXPECT_EQ(PlayerPreference::coins(), c.coinsAfter);
  EXPECT_EQ(PlayerPreference::playerXP(), 100);
  EXPECT_EQ(PlayerPreference::gamesPlayed(), 4);
  EXPECT_EQ(PlayerPreference::winCount(), 3);

  if (!c.serverXP) {
    EXPECT_EQ(backend->Calls("/backend/login"), 1) << "only the test's own login";
    EXPECT_EQ(ServerCoins(me), 500);
    EXPECT_EQ(ServerUserData(me, "winCount"), "<none>");
    return;
  }
  auto orDash = [](const std::string& v) { return v == "<none>" ? "-" : v; };
  EXPECT_EQ(meanwhile + 500, c.serverCoinsMeanwhile);
  EXPECT_EQ(orDash(ServerUserData(me, "playerXP")), c.serverXP);
  EXPECT_EQ(orDash(ServerUserData(me, "gamesPlayed")), c.serverGames);
  EXPECT_EQ(orDash(ServerUserData(me, "winCount")), c.serverWins);
  EXPECT_EQ(ServerCoins(me), c.serverCoins);
  EXPECT_EQ(ServerStatistic(me, "WeeklyLeaderboard").value_or(-1), c.serverBoards);
  EXPECT_EQ(ServerStatistic(me, "HighScoreLeaderboard").value_or(-1), c.serverBoards);
}

INSTANTIATE_TEST_SUITE_P(Builds, ProfileSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountTest, BalancesAndExperienceNeverGoBelowZero) {
  std::vector<std::pair<int, int>> coinEvents;
  auto s = Currency::OnPlayerCoinsUpdatedEvent.Subscribe(
      [&](int old, int now) { coinEvents.emplace_back(old, now); });
  Currency debt(-20);
  EXPECT_EQ(debt.totalCoins(), 0);
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{0, 0}}));

  std::vector<int> xpEvents;
  auto x =
      PlayerProfile::onPlayerXPModifiedEvent.Subscribe([&](int xp) { xpEvents.push_back(xp); });
  PlayerPreference::playerXP(30);
  PlayerProfile::UpdatePlayerXP(50, false);
  EXPECT_EQ(PlayerProfile::playerXP(), 0);
  EXPECT_EQ(xpEvents, (std::vector<int>{0}));

  // Online with internet and no login reply yet: there is no balance to change, so the coins
  // wait for the one the login brings, and are paid into it once.
  PlayerPreference::coins(700);
  PlayerProfile::AddCoins(100);
  EXPECT_EQ(PlayerProfile::totalCoins(), 700);
  PlayerProfile::InitCurrency(500);
  EXPECT_EQ(PlayerProfile::totalCoins(), 600);
  PlayerProfile::InitCurrency(500);
  EXPECT_EQ(PlayerProfile::totalCoins(), 500);
}

TEST_F(AccountTest, GuestAvatarPicturesComeFromTheSkinWithoutAnyRequest) {
  PlayFabManager* m = MakeManager();
  std::vector<const platform::Sprite*> got;
  auto keep = [&](const platform::Sprite* s) { got.push_back(s); };
  m->GetProfileImage("someone", "3", keep);
  m->GetProfileImage("someone", "https://pictures.example/p.png", keep);
  m->GetProfileImage("someone", "x", keep);   // not a number: the first avatar
  m->GetProfileImage("someone", "12", keep);  // beyond the skin's avatars: no picture
  ASSERT_EQ(got.size(), 3u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], GuestAvatars::Sprite(3));
  EXPECT_EQ(got[0]->name, "Avatars/guest_03");
  EXPECT_EQ(got[1], GuestAvatars::Sprite(0));
  EXPECT_EQ(got[2], nullptr);
  EXPECT_EQ(backend->Calls("/backend/account-info"), 0);

  // Offline the device's own choice shows.
  UseSkin(GameMode::Offline);
  PlayerPreference::avatarIndex(5);
  got.clear();
  PlayerProfile::GetLocalPlayerProfileImage(keep);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], GuestAvatars::Sprite(5));
}

TEST_F(AccountTest, TheProfileCardTravelsAsJsonWithItsFieldsInOrder) {
  PlayerPreference::playerName("Dora");
  PlayerPreference::coins(250);
  UseSkin(GameMode::Offline);
  PlayFabManager* m = MakeManager();
  m->guestAvatarIndex = 2;
  const std::string json = PlayerProfile::GetProfileCCJSON();
  EXPECT_EQ(
      json,
      R"({"_playerName":"Dora","_playFabID":"","_avatarID":2,"_avatarURL":"","_totalCoins":250})");
  auto card = PlayerProfile::ParseProfileCCJSON(json);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ToString(), PlayerProfile::GetProfileCC().ToString());
  EXPECT_FALSE(PlayerProfile::ParseProfileCCJSON(""));
  EXPECT_FALSE(PlayerProfile::ParseProfileCCJSON(R"({"_avatarID":"two"})"));
  // The match reads the local seat's card through its port.
  EXPECT_EQ(Velmora::Port<Velmora::ProfilePort>::Get().LocalProfileCard().playerName(), "Dora");
}

}  // namespace
}  // namespace account::testing

namespace account::testing {
namespace {

// The game scene credits a match through the match's port; the profile answers it.
TEST_F(AccountTest, TheGameScenesCreditsReachTheProfile) {
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  auto& port = Velmora::Port<Velmora::PlayerProfilePort>::Get();
  std::vector<std::pair<int, int>> coins;
  std::vector<int> xp;
  auto c =
      port.onPlayerCoinsUpdatedEvent.Subscribe([&](int o, int n) { coins.emplace_back(o, n); });
  auto x = port.onPlayerXPModifiedEvent.Subscribe([&](int v) { xp.push_back(v); });
  PlayerPreference::gamesPlayed(2);
  PlayerPreference::winCount(1);
  port.AddCoins(300);
  port.UpdatePlayerXP(200, true);
  port.AddWin();
  port.AddGamePlayed();
  EXPECT_EQ(port.TotalCoins(), 300);
  EXPECT_EQ(coins, (std::vector<std::pair<int, int>>{{0, 300}}));
  EXPECT_EQ(xp, (std::vector<int>{PlayerProfile::playerXP()}));
  EXPECT_EQ(PlayerProfile::winCount(), 2);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 3);
  std::vector<int> avatars;
  port.GetProfileImage("someone", "4", [&](int i) { avatars.push_back(i); });
  port.GetProfileImage("someone", "https://pictures.example/p.png",
                       [&](int i) { avatars.push_back(i); });
  EXPECT_EQ(avatars, (std::vector<int>{4}));
  EndRun(m);
  EXPECT_EQ(Velmora::Port<Velmora::PlayerProfilePort>::IsInstalled(), false);
}

}  // namespace
}  // namespace account::testing
