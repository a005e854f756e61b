#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "platform/Log.h"

namespace account::testing {
namespace {

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The server goes away in the middle of a run and comes back: the game keeps working on what it
// keeps, says so once, and afterwards the server holds the latest value of every key and the
// exact coins.
TEST_P(AccountServerTest, AServerThatGoesAwayMidRunGetsEverythingWhenItComesBack) {
  VELMORA_REQUIRE_STORE(backend->store());
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  const std::string me = PlayerProfile::playFabID();
  PlayerProfile::AddCoins(1000);
  ASSERT_TRUE(Settle(*m));

  platform::LogCapture log;
  backend->Stop();
  for (int xp : {100, 200, 300}) PlayerProfile::playerXP(xp);
  PlayerProfile::AddCoins(50);
  PlayerProfile::SubtractCoins(20);
  PlayerProfile::winCount(1);
  std::optional<bool> friends;
  m->GetFriendsList([&](bool ok, auto) { friends = ok; });
  ASSERT_TRUE(PumpUntil([&] { return friends.has_value(); })) << "a call without a server answers";
  EXPECT_FALSE(*friends);
  RunFor(2);

  EXPECT_FALSE(m->backendReachable());
  EXPECT_EQ(Count(log.text(), "does not answer"), 1) << log.text();
  EXPECT_EQ(dialog().toastText->text, Game::GetLocTxt(LKeys::CONNECTFAILED));
  EXPECT_EQ(PlayerProfile::totalCoins(), 1030);
  EXPECT_EQ(PlayerPreference::coins(), 1030);
  EXPECT_EQ(PlayerPreference::playerXP(), 300);
  EXPECT_GT(m->pendingWriteCount(), 0u);

  backend->Start();
  ASSERT_TRUE(Settle(*m));
  EXPECT_TRUE(m->backendReachable());
  EXPECT_EQ(ServerUserData(me, "playerXP"), "300");
  EXPECT_EQ(ServerUserData(me, "winCount"), "1");
  EXPECT_EQ(ServerStatistic(me, "WeeklyLeaderboard"), 1);
  EXPECT_EQ(ServerCoins(me), 1030);
  EXPECT_EQ(PlayerProfile::totalCoins(), 1030);
}

// The wallet did its work but the answers were lost: the retries carry the same key, so the
// change counts once.
TEST_P(AccountServerTest, ACoinChangeWhoseAnswersAreLostIsAppliedOnce) {
  VELMORA_REQUIRE_STORE(backend->store());
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  const std::string me = PlayerProfile::playFabID();
  backend->loseAnswers = true;
  PlayerProfile::AddCoins(50);
  ASSERT_TRUE(PumpUntil([&] { return backend->Calls("/backend/currency/add") >= 3; }));
  RunFor(0.5);
  EXPECT_EQ(ServerCoins(me), 50);
  backend->loseAnswers = false;
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(ServerCoins(me), 50);
  EXPECT_EQ(PlayerProfile::totalCoins(), 50);
}

TEST_P(AccountServerTest, SpendsTakeOnlyWhatTheBalanceHasAndARefusedOneGivesNothingBack) {
  VELMORA_REQUIRE_STORE(backend->store());
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  const std::string me = PlayerProfile::playFabID();
  PlayerProfile::AddCoins(300);
  PlayerProfile::SubtractCoins(500);  // takes the 300 there are, here and in the wallet
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  EXPECT_EQ(ServerCoins(me), 0);

  // The wallet holds less than the device shows (spent elsewhere): it refuses the spend, the
  // device keeps its spend, and the changes after it still go.
  PlayerProfile::AddCoins(100);
  ASSERT_TRUE(Settle(*m));
  backend->service().Store().ChangeCurrency(me, "CN", -80, 2'000'000'000, "", 0);
  PlayerProfile::SubtractCoins(50);
  PlayerProfile::AddCoins(10);
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(PlayerProfile::totalCoins(), 60);
  EXPECT_EQ(ServerCoins(me), 30);
}

}  // namespace
}  // namespace account::testing
