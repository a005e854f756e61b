#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"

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

// The run ends while the server is away: its writes are kept on disk and the next run sends
// them after its login. A coin change the wallet applied before its answer got lost counts
// once; one it never saw counts when it lands.
TEST_P(AccountServerTest, WritesWaitingWhenARunEndsGoInTheNextRun) {
  VELMORA_REQUIRE_STORE(backend->store());
  PlayFabManager* m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  const std::string me = PlayerProfile::playFabID();
  backend->loseAnswers = true;
  PlayerProfile::AddCoins(70);  // applied by the wallet, its answer lost
  ASSERT_TRUE(PumpUntil([&] { return backend->Calls("/backend/currency/add") >= 1; }));
  RunFor(0.5);
  backend->loseAnswers = false;
  backend->Stop();
  PlayerProfile::AddCoins(30);  // never reaches the wallet
  PlayerProfile::playerXP(450);
  RunFor(0.5);
  EXPECT_EQ(PlayerProfile::totalCoins(), 100);
  EndRun(m);
  EXPECT_EQ(ServerCoins(me), 70);

  backend->Start();
  m = MakeManager();
  ASSERT_TRUE(LogIn(*m));
  EXPECT_EQ(PlayerProfile::playerXP(), 450) << "the waiting value is newer than the account's";
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(ServerCoins(me), 100);
  EXPECT_EQ(PlayerProfile::totalCoins(), 100);
  EXPECT_EQ(ServerUserData(me, "playerXP"), "450");
  EndRun(m);
  EXPECT_FALSE(platform::storage::FileExists(dir.File("backend-writes.json"))) << "nothing left";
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

namespace account::testing {
namespace {

TEST_F(AccountTest, AnUnreadableJournalIsKeptAsideAndTheRunGoesOn) {
  for (const char* text : {"{", R"({"playerId": 5})", R"({"playerId": "p", "coins": [{}]})"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(platform::storage::WriteFileAtomically(dir.File("backend-writes.json"), text));
    PlayFabManager* m = MakeManager();
    EXPECT_EQ(m->pendingWriteCount(), 0u);
    EXPECT_FALSE(platform::storage::FileExists(dir.File("backend-writes.json")));
    EXPECT_TRUE(LogIn(*m));
    EndRun(m);
  }
}

}  // namespace
}  // namespace account::testing
