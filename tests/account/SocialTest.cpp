/*
 * Checks what a player can learn about others through the backend manager: friends, public and
 * private data, pictures, leaderboards and news. One run as Bob leaves data on the server, then a
 * run as Ann reads it back, so Bob's writes must have landed before his run ends. Ask turns each
 * callback into a value the test can compare. A last test shows that without a login the same
 * calls neither answer nor queue anything.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/GuestAvatars.h"

namespace account::testing {
namespace {

// Runs start(cb) and waits for the callback's arguments.
template <class... A>
std::optional<std::tuple<A...>> Ask(
    AccountFixtureBase& f,
    const std::type_identity_t<std::function<void(std::function<void(A...)>)>>& start) {
  // Stays empty when no answer comes before PumpUntil gives up, which tells silence apart from an
  // answer of false. The callback's types are not deduced from start, so each caller names them
  // and can pass a generic lambda.
  std::optional<std::tuple<A...>> got;
  start([&](A... a) { got.emplace(std::move(a)...); });
  f.PumpUntil([&] { return got.has_value(); });
  return got;
}

TEST_P(AccountServerTest, FriendsLeaderboardsNewsAndOtherPlayersData) {
  VELMORA_REQUIRE_STORE(backend->store());
  // Bob has played a little; Ann follows him.
  PlayerPreference::playerName("Bob");
  PlayFabManager* m = MakeManager("device-bob");
  ASSERT_TRUE(LogIn(*m));
  const std::string bob = PlayerProfile::playFabID();
  // Setting the win count also feeds the leaderboards: this 7 is the value Ann later reads from
  // HighScoreLeaderboard.
  PlayerProfile::winCount(7);
  m->UpdateUserAvatarURL("5");
  // Without this the writes could still be waiting when the run ends, and Ann would not find them
  // on the server.
  ASSERT_TRUE(Settle(*m));
  EndRun(m);
  PlayerPreference::playerName("Ann");
  m = MakeManager("device-ann");
  ASSERT_TRUE(LogIn(*m));
  EXPECT_FALSE(m->isFriend(bob));

  auto added = Ask<bool, std::string>(*this, [&](auto cb) { m->AddFriend(bob, cb); });
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, std::make_tuple(true, std::string("success")));
  EXPECT_TRUE(m->isFriend(bob)) << "the cache knows the friend before the caller hears of it";
  ASSERT_EQ(m->playfabFriends().size(), 1u);
  EXPECT_EQ(m->playfabFriends()[0].playfabName, "Bob");
  // Adding the same friend again is refused, so the answer is false with a reason instead of a
  // second success.
  auto twice = Ask<bool, std::string>(*this, [&](auto cb) { m->AddFriend(bob, cb); });
  EXPECT_FALSE(std::get<0>(*twice));
  EXPECT_FALSE(std::get<1>(*twice).empty()) << "the backend's message";

  auto online =
      Ask<bool, std::string>(*this, [&](auto cb) { m->GetPlayerTitleData(bob, "isOnline", cb); });
  EXPECT_EQ(*online, std::make_tuple(true, std::string("true")));
  auto hidden =
      Ask<bool, std::string>(*this, [&](auto cb) { m->GetPlayerTitleData(bob, "winCount", cb); });
  EXPECT_EQ(*hidden, std::make_tuple(false, std::string())) << "private data stays private";
  auto info =
      Ask<bool, platform::AccountInfo>(*this, [&](auto cb) { m->GetPlayerAccountInfo(bob, cb); });
  EXPECT_TRUE(std::get<0>(*info));
  EXPECT_EQ(std::get<1>(*info).avatarUrl, "5");
  std::vector<const platform::Sprite*> pictures;
  // Unlike an avatar number, this needs a request first, so the picture comes later and has to be
  // waited for.
  m->GetProfileImage(bob, "-1", [&](const platform::Sprite* s) { pictures.push_back(s); });
  ASSERT_TRUE(PumpUntil([&] { return !pictures.empty(); }));
  EXPECT_EQ(pictures[0], GuestAvatars::Sprite(5)) << "a negative address asks the account";

  auto top = Ask<bool, std::vector<platform::LeaderboardEntry>>(
      *this, [&](auto cb) { m->GetTopPlayersLeaderboard("HighScoreLeaderboard", 10, cb); });
  ASSERT_TRUE(std::get<0>(*top));
  // Only Bob is listed: a player without a value on the board has no entry, not one with 0.
  ASSERT_EQ(std::get<1>(*top).size(), 1u);
  EXPECT_EQ(std::get<1>(*top)[0].displayName, "Bob");
  EXPECT_EQ(std::get<1>(*top)[0].value, 7);
  auto around = Ask<bool, std::vector<platform::LeaderboardEntry>>(*this, [&](auto cb) {
    m->GetFriendsLeaderboardAroundCurrentUser("WeeklyLeaderboard", 10, cb);
  });
  EXPECT_TRUE(std::get<0>(*around));
  auto none =
      Ask<bool, int>(*this, [&](auto cb) { m->GetPlayerStatistic("WeeklyLeaderboard", cb); });
  EXPECT_EQ(*none, std::make_tuple(false, -1)) << "Ann has no wins yet";
  auto news = Ask<bool, std::string, std::string>(*this, [&](auto cb) { m->FetchTitleNews(cb); });
  EXPECT_EQ(*news, std::make_tuple(true, std::string("Big news"), std::string("Body text")));

  // Removing answers but leaves the cache, and a refresh with no friends keeps it too.
  auto removed = Ask<bool, std::string>(*this, [&](auto cb) { m->RemoveFriend(bob, cb); });
  EXPECT_EQ(*removed, std::make_tuple(true, std::string("success")));
  // It takes no callback; the list query after it is what the test waits on before looking at the
  // cache again.
  m->GetAndUpdateFriendsData();
  auto list =
      Ask<bool, std::vector<platform::FriendInfo>>(*this, [&](auto cb) { m->GetFriendsList(cb); });
  EXPECT_TRUE(std::get<0>(*list) && std::get<1>(*list).empty());
  EXPECT_TRUE(m->isFriend(bob));
}

TEST_F(AccountTest, WithoutALoginTheQueriesDoNothingAtAll) {
  PlayFabManager* m = MakeManager();
  int answers = 0;
  // Without a login the callbacks are dropped, not called with false, so code that waits for an
  // answer here would wait forever.
  m->GetFriendsList([&](bool, auto) { ++answers; });
  m->GetTopPlayersLeaderboard("HighScoreLeaderboard", 10, [&](bool, auto) { ++answers; });
  m->GetPlayerTitleData("0000000000000000", "isOnline", [&](bool, auto) { ++answers; });
  m->GetPlayerStatistic("WeeklyLeaderboard", [&](bool, int) { ++answers; });
  m->AddFriend("0000000000000000", [&](bool, auto) { ++answers; });
  m->UpdateUserData("playerXP", "10", true);
  PlayerProfile::winCount(3);
  RunFor(1);
  EXPECT_EQ(answers, 0);
  // The two writes above are not kept for a later login either: the queue stays empty.
  EXPECT_EQ(m->pendingWriteCount(), 0u);
  EXPECT_EQ(backend->Calls("/backend/friends"), 0);
  EXPECT_EQ(backend->Calls("/backend/user-data/update"), 0);
}

}  // namespace
}  // namespace account::testing
