/*
 * Exercises the backend's HTTP interface from login to leaderboards, with the same tests run on
 * SQLite and on PostgreSQL. A typical test logs a device in, passes the returned ticket with later
 * calls and checks both the status and the JSON reply. Tests that depend on time move the
 * fixture's clock instead of waiting. Tests that use the server begin with the store check,
 * because the fixture builds nothing further without a store. The last two tests read
 * configuration alone and need no server.
 */
#include <thread>

#include "server/backend/BackendFixture.h"

namespace server::testing {
namespace {

using nlohmann::json;

// A suite name of its own, so that its store parameters are instantiated apart from those of other
// fixtures.
class BackendTest : public BackendFixture {};

TEST_P(BackendTest, LoginCreatesThenFindsTheAccount) {
  VELMORA_REQUIRE_STORE(*ts);
  // Without createAccount an unknown device is an error and must leave nothing behind; the next
  // login would otherwise not report a new account.
  auto missing = Call("/backend/login", {{"customId", "device-a"}, {"createAccount", false}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["error"]["name"], "AccountNotFound");

  auto first = Call("/backend/login", {{"customId", "device-a"}, {"createAccount", true}});
  ASSERT_EQ(first.status, 200);
  EXPECT_TRUE(first.body["newlyCreated"]);
  EXPECT_EQ(first.body["currency"]["CN"], 0);
  EXPECT_EQ(first.body["titleData"]["photongameversion"], "3");
  EXPECT_TRUE(first.body["userData"].is_object());
  for (const char* key : {"accountInfo", "profile", "statistics", "sessionTicket"}) {
    EXPECT_TRUE(first.body.contains(key)) << key;
  }
  EXPECT_EQ(first.body["profile"]["lastLogin"], now.load());

  // Moves the clock so that the second login's time can be told from the first.
  now += 100;
  auto again = Call("/backend/login", {{"customId", "device-a"}, {"createAccount", true}});
  EXPECT_FALSE(again.body["newlyCreated"]);
  EXPECT_EQ(again.body["playerId"], first.body["playerId"]);
  // A further login to the same account issues a new ticket.
  EXPECT_NE(again.body["sessionTicket"], first.body["sessionTicket"]);
  EXPECT_EQ(again.body["profile"]["lastLogin"], now.load());
}

// The client gets its state from the login reply alone, so what three different routes wrote must
// all appear there.
TEST_P(BackendTest, LoginReplyCarriesOwnDataAndStatistics) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-d");
  Call("/backend/user-data/update",
       {{"key", "playerXP"}, {"value", "250"}, {"permission", "private"}}, p.ticket);
  // The extra pair of braces makes an array with one object in it, which is the shape the route
  // takes.
  Call("/backend/statistics/update",
       {{"statistics", {{{"name", "HighScoreLeaderboard"}, {"value", 4}}}}}, p.ticket);
  Call("/backend/currency/add", {{"code", "CN"}, {"amount", 120}}, p.ticket);
  // createAccount may be left out when the account exists.
  auto r = Call("/backend/login", {{"customId", "device-d"}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["userData"]["playerXP"]["value"], "250");
  EXPECT_EQ(r.body["userData"]["playerXP"]["permission"], "private");
  EXPECT_EQ(r.body["currency"]["CN"], 120);
  EXPECT_EQ(r.body["statistics"][0]["name"], "HighScoreLeaderboard");
  EXPECT_EQ(r.body["statistics"][0]["value"], 4);
}

TEST_P(BackendTest, EveryRouteRefusesAMissingBogusOrExpiredTicket) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-t");
  std::string bogus(64, 'a');
  // A ticket lasts less than sessionSeconds after login, not up to and including it: at exactly
  // that age it is refused.
  now += backend->Config().sessionSeconds;  // p.ticket has just expired
  for (const auto& route : routes) {
    // Login is the one route that is exempt, since it is where tickets come from.
    if (route.path == "/backend/login") continue;
    for (const std::string& ticket : {std::string(), bogus, p.ticket, std::string("short")}) {
      // An empty body lacks fields that many routes need. Expecting 401 rather than 400 therefore
      // also shows that the ticket is checked before the body. The empty ticket stands for a
      // request without the header.
      auto r = Raw(route.method, route.path, "{}", ticket);
      EXPECT_EQ(r.status, 401) << route.path << " with '" << ticket << "'";
      EXPECT_EQ(r.body["error"]["name"], "NotAuthenticated");
    }
  }
}

TEST_P(BackendTest, PrivateDataOfAnotherPlayerIsUnreadable) {
  VELMORA_REQUIRE_STORE(*ts);
  auto a = Login("device-a"), b = Login("device-b");
  Call("/backend/user-data/update",
       {{"key", "winCount"}, {"value", "7"}, {"permission", "private"}}, a.ticket);
  Call("/backend/user-data/update",
       {{"key", "pushNotificationID"}, {"value", "p-a"}, {"permission", "public"}}, a.ticket);

  // Without a playerId the request is about the caller's own data, private keys included.
  auto own = Call("/backend/user-data/get", json::object(), a.ticket);
  EXPECT_EQ(own.body["data"]["winCount"]["value"], "7");
  auto other = Call("/backend/user-data/get", {{"playerId", a.id}}, b.ticket);
  ASSERT_EQ(other.status, 200);
  EXPECT_FALSE(other.body["data"].contains("winCount"));
  EXPECT_EQ(other.body["data"]["pushNotificationID"]["value"], "p-a");
  // Asking for a private key by name gives an empty result, not an error.
  auto filtered =
      Call("/backend/user-data/get", {{"playerId", a.id}, {"keys", {"winCount"}}}, b.ticket);
  EXPECT_TRUE(filtered.body["data"].empty());
  EXPECT_EQ(Call("/backend/user-data/get", {{"playerId", "nobody"}}, b.ticket).status, 404);
}

TEST_P(BackendTest, UserDataWritesAreChecked) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-u");
  struct Case {
    json body;
    int status;
    const char* error;
  };
  // The permission may be left out, but if given it must be the one that belongs to the key.
  // isOnline can't be written here although it can be read; it is set through the setIsOnline
  // function. The value must be a string, and 10,001 characters are too many for achievements.
  const std::vector<Case> cases = {
      {{{"key", "playerXP"}, {"value", "1"}, {"permission", "private"}}, 200, ""},
      {{{"key", "playerXP"}, {"value", "1"}}, 200, ""},
      {{{"key", "isOnline"}, {"value", "true"}}, 400, "UnknownKey"},
      {{{"key", "somethingElse"}, {"value", "1"}}, 400, "UnknownKey"},
      {{{"key", "playerXP"}, {"value", "1"}, {"permission", "public"}}, 400, "PermissionMismatch"},
      {{{"key", "achievements"}, {"value", std::string(10'001, 'x')}}, 400, "ValueTooLarge"},
      {{{"key", "playerXP"}, {"value", 5}}, 400, "InvalidRequest"},
      {{{"value", "5"}}, 400, "InvalidRequest"},
  };
  for (const auto& c : cases) {
    auto r = Call("/backend/user-data/update", c.body, p.ticket);
    EXPECT_EQ(r.status, c.status) << c.body.dump().substr(0, 80);
    // Accepted writes have no error object, so the blank name in their rows is not compared.
    if (c.status != 200) {
      EXPECT_EQ(r.body["error"]["name"], c.error) << c.body.dump().substr(0, 80);
    }
  }
}

TEST_P(BackendTest, BadRequestsGetAClearClientError) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-bad");
  struct Case {
    std::string method, path, body;
    int status;
    const char* error;
  };
  // The twenty-digit amount is valid JSON but doesn't fit in 64 bits, so the parser makes it a
  // floating-point number, and it is refused like 1.5. A maxResults of 101 is one above the
  // largest accepted value.
  const std::vector<Case> cases = {
      {"POST", "/backend/login", "{not json", 400, "InvalidRequest"},
      {"POST", "/backend/login", "[1,2]", 400, "InvalidRequest"},
      {"POST", "/backend/login", R"({"customId": 12})", 400, "InvalidRequest"},
      {"POST", "/backend/login", R"({"customId": ""})", 400, "InvalidRequest"},
      {"POST", "/backend/login", R"({"customId": "x", "createAccount": "yes"})", 400,
       "InvalidRequest"},
      {"POST", "/backend/currency/add", R"({"code": "CN", "amount": 1.5})", 400, "InvalidRequest"},
      {"POST", "/backend/currency/add", R"({"code": "CN", "amount": 99999999999999999999})", 400,
       "InvalidRequest"},
      {"POST", "/backend/statistics/update", R"({"statistics": [{"name": "Nope", "value": 1}]})",
       400, "UnknownStatistic"},
      {"POST", "/backend/leaderboard/top",
       R"({"statistic": "WeeklyLeaderboard", "maxResults": 101})", 400, "InvalidRequest"},
      {"POST", "/backend/functions/run", R"({"name": "deleteEverything"})", 404, "UnknownFunction"},
      {"POST", "/backend/functions/run",
       R"({"name": "setIsOnline", "argument": {"isonline": "1"}})", 400, "InvalidRequest"},
      {"GET", "/backend/title-news?count=x", "", 400, "InvalidRequest"},
      {"GET", "/backend/title-news?count=0", "", 400, "InvalidRequest"},
  };
  for (const auto& c : cases) {
    // Sends a valid ticket in every case, so that a failure comes from the request itself and not
    // from a missing login.
    auto r = Raw(c.method, c.path, c.body, p.ticket);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 60);
    EXPECT_EQ(r.body["error"]["name"], c.error) << c.path << " " << c.body.substr(0, 60);
  }
  // What the listener's router answers itself.
  EXPECT_EQ(Raw("GET", "/backend/login", "", p.ticket).status, 405);
  EXPECT_EQ(Raw("POST", "/backend/nothing-here", "{}", p.ticket).status, 404);
  // 2 << 20 is 2,097,152 bytes.
  EXPECT_EQ(Raw("POST", "/backend/login", std::string(2 << 20, ' ')).status, 413);
  // The listener's body limit is the routes': it refuses a larger body before reading it.
  EXPECT_EQ(Raw("POST", "/backend/login", std::string(backend::kMaxBodyBytes + 1, ' ')).status,
            413);
  // The same route table answers alike when called without the listener.
  HttpRequest direct;
  // Dispatch runs on the test's own copy of the routes, so the statuses below come from the table
  // and not from the router.
  direct.method = "POST";
  direct.path = "/backend/unknown";
  EXPECT_EQ(backend::Dispatch(routes, direct).status, 404);
  direct.path = "/backend/login";
  direct.body = std::string(backend::kMaxBodyBytes + 1, ' ');
  auto tooLarge = backend::Dispatch(routes, direct);
  EXPECT_EQ(tooLarge.status, 413);
  EXPECT_EQ(nlohmann::json::parse(tooLarge.body)["error"]["name"], "BodyTooLarge");
  // Empties the body first, because the oversized one would leave it unclear which rule refused
  // the request.
  direct.body.clear();
  direct.method = "GET";
  EXPECT_EQ(backend::Dispatch(routes, direct).status, 405);
}

TEST_P(BackendTest, CoinsChangeAtomicallyAndNeverGoNegative) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-c");
  EXPECT_EQ(
      Call("/backend/currency/add", {{"code", "CN"}, {"amount", 300}}, p.ticket).body["balance"],
      300);
  // A refused spend must change nothing. The balance of 350 after the next grant of 50 confirms
  // that it was still 300.
  auto over = Call("/backend/currency/subtract", {{"code", "CN"}, {"amount", 500}}, p.ticket);
  EXPECT_EQ(over.status, 409);
  EXPECT_EQ(over.body["error"]["name"], "InsufficientFunds");
  // Covers a negative amount, one above the largest accepted amount and an unknown currency.
  // Naming the json type makes each entry an object of its own.
  for (json bad :
       {json{{"code", "CN"}, {"amount", -5}}, json{{"code", "CN"}, {"amount", 10'000'001}},
        json{{"code", "XX"}, {"amount", 5}}}) {
    EXPECT_EQ(Call("/backend/currency/add", bad, p.ticket).status, 400) << bad.dump();
  }
  auto grant = Call("/backend/currency/add",
                    {{"code", "CN"}, {"amount", 50}, {"requestKey", "wheel-1"}}, p.ticket);
  // The same key again must not add another 50: the balance stays at 350 instead of going to 400.
  auto retry = Call("/backend/currency/add",
                    {{"code", "CN"}, {"amount", 50}, {"requestKey", "wheel-1"}}, p.ticket);
  EXPECT_EQ(grant.body["balance"], 350);
  EXPECT_EQ(retry.body["balance"], 350);
  EXPECT_TRUE(retry.body["replayed"]);
  // Spending the exact balance is allowed; zero is the lower bound.
  EXPECT_EQ(Call("/backend/currency/subtract", {{"code", "CN"}, {"amount", 350}}, p.ticket)
                .body["balance"],
            0);
}

// A new account starts with the configured coins, once: later logins and other accounts'
// creations add nothing.
class InitialBalanceTest : public BackendFixture {
 protected:
  // Keeps the base settings and changes just the starting balance. The fixture calls it during
  // setup, before the backend is built.
  backend::BackendConfig MakeConfig() override {
    auto c = BackendFixture::MakeConfig();
    c.initialBalance = 1000;
    return c;
  }
};

TEST_P(InitialBalanceTest, ANewAccountStartsWithTheConfiguredCoinsOnce) {
  VELMORA_REQUIRE_STORE(*ts);
  // Asks for account creation every time, so a repeated login would show a second grant if there
  // were one.
  auto login = [&](const char* device) {
    return Call("/backend/login", {{"customId", device}, {"createAccount", true}}).body;
  };
  auto first = login("device-i");
  EXPECT_EQ(first["currency"]["CN"], 1000);
  auto ticket = first["sessionTicket"].get<std::string>();
  // Spends first so that the final check can tell the cases apart: 1000 - 400 leaves 600, while
  // another grant would give 1600.
  Call("/backend/currency/subtract", {{"code", "CN"}, {"amount", 400}}, ticket);
  // Creates a different account in between, which must not touch the first one's balance.
  login("device-j");
  EXPECT_EQ(login("device-i")["currency"]["CN"], 600);
}

INSTANTIATE_TEST_SUITE_P(Stores, InitialBalanceTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// A retry under a request key answers what the first request applied, whatever it asks.
TEST_P(BackendTest, AReplayedCoinRequestAnswersWhatWasApplied) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-replay");
  auto grant = Call("/backend/currency/add",
                    {{"code", "CN"}, {"amount", 40}, {"requestKey", "r-1"}}, p.ticket);
  EXPECT_EQ(grant.body["change"], 40);
  // The retry differs in amount, and on the second pass in direction too. The reply still reports
  // the stored change of 40 and a balance of 40, so a key is bound to its first result and not to
  // the request's contents.
  for (const char* route : {"/backend/currency/add", "/backend/currency/subtract"}) {
    auto retry = Call(route, {{"code", "CN"}, {"amount", 90}, {"requestKey", "r-1"}}, p.ticket);
    EXPECT_TRUE(retry.body["replayed"]) << route;
    EXPECT_EQ(retry.body["change"], 40) << route;
    EXPECT_EQ(retry.body["balance"], 40) << route;
  }
}

// Ids and keys with a control character are the client's fault and are refused before any
// store sees them (one that cuts a text at its NUL would make two ids one). Values keep every
// byte.
TEST_P(BackendTest, ControlCharactersAreRefusedInIdsAndKeptInValues) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-nul");
  // The explicit length keeps the NUL and the "b" after it; a plain literal would end at the NUL.
  const std::string nul("a\0b", 3);
  struct Case {
    std::string path;
    json body;
  };
  // Puts a control character into each kind of id, key or name a client can send: NUL, tab, 0x01
  // and 0x7f. The push route is among them and follows the same rule.
  const std::vector<Case> cases = {
      {"/backend/login", {{"customId", "device" + nul}, {"createAccount", true}}},
      {"/backend/login", {{"customId", "dev\tice"}, {"createAccount", true}}},
      {"/backend/currency/add", {{"code", "CN"}, {"amount", 5}, {"requestKey", "key" + nul}}},
      {"/backend/user-data/update", {{"key", "playerXP\x01"}, {"value", "1"}}},
      {"/backend/user-data/get", {{"keys", {"winCount" + nul}}}},
      {"/backend/friends/add", {{"playerId", p.id + nul}}},
      {"/backend/statistics/update", {{"statistics", {{{"name", "High\x7f"}, {"value", 1}}}}}},
      {"/push/notifications", {{"include_player_ids", {"id" + nul}}, {"contents", {{"en", "hi"}}}}},
  };
  for (const auto& c : cases) {
    auto r = Call(c.path, c.body, p.ticket);
    EXPECT_EQ(r.status, 400) << c.path << " " << c.body.dump();
    EXPECT_EQ(r.body["error"]["name"], "InvalidRequest") << c.path;
  }
  EXPECT_EQ(Call("/backend/login", {{"customId", "device"}, {"createAccount", false}}).status, 404)
      << "no account was made under the id cut at its NUL";

  // Mixes a newline, a NUL, a 0x01 and a two-byte UTF-8 character, which must come back byte for
  // byte through JSON and the store.
  const std::string value = "line\n" + nul + "\x01 caf\xc3\xa9";
  ASSERT_EQ(
      Call("/backend/user-data/update", {{"key", "playerXP"}, {"value", value}}, p.ticket).status,
      200);
  auto own = Call("/backend/user-data/get", {{"keys", {"playerXP"}}}, p.ticket);
  EXPECT_EQ(own.body["data"]["playerXP"]["value"], value);
}

// Concurrent changes to one balance must neither get lost nor take it below zero. The threads
// share one player and count the accepted spends, from which the final balance can be worked out.
TEST_P(BackendTest, ParallelGrantsAndSpendsGiveTheExactTotal) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-par");
  constexpr int kThreads = 12, kEach = 40;
  std::atomic<int> okSpends{0}, refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Threads 0, 3, 6 and 9 add coins and the other eight spend them.
        bool grant = t % 3 == 0;
        auto r = Call(grant ? "/backend/currency/add" : "/backend/currency/subtract",
                      {{"code", "CN"}, {"amount", grant ? 10 : 7}}, p.ticket);
        // Picks one of the two counters and increments it; both are atomic because the threads
        // share them.
        if (!grant) (r.status == 200 ? okSpends : refused)++;
        if (r.status == 200) {
          EXPECT_GE(r.body["balance"].get<int>(), 0);
        } else {
          // Lack of funds is the one acceptable reason for a refusal. A conflict between parallel
          // changes must not reach the client.
          EXPECT_EQ(r.body["error"]["name"], "InsufficientFunds");
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  // 12 / 3 * 40 = 160 grants, worth 1600 coins.
  const int grants = kThreads / 3 * kEach;
  auto r = Call("/backend/login", {{"customId", "device-par"}});
  // Exact because all threads have been joined. With 228 accepted spends, for example, 1600 - 7 *
  // 228 leaves 4.
  EXPECT_EQ(r.body["currency"]["CN"].get<int>(), 10 * grants - 7 * okSpends);
  // The 320 spends would need 2240 coins, but 1600 cover at most 228 of them, so at least 92 are
  // refused in any order of the threads.
  EXPECT_GT(refused, 0) << "spends outnumber grants, so some must be refused";
}

TEST_P(BackendTest, WeeklyStatisticRollsOverToANewVersion) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-w");
  // Sends the same value to both boards, so that later differences come from how the boards treat
  // it. It captures the player by reference and so uses whichever ticket is current.
  auto update = [&](int v) {
    return Call("/backend/statistics/update",
                {{"statistics",
                  {{{"name", "WeeklyLeaderboard"}, {"value", v}},
                   {{"name", "HighScoreLeaderboard"}, {"value", v}}}}},
                p.ticket);
  };
  auto first = update(5);
  ASSERT_EQ(first.status, 200);
  // Index 0 is the weekly board, as the reply keeps the order of the request here.
  std::int64_t week = first.body["statistics"][0]["version"];
  EXPECT_EQ(week, backend::WeekNumber(now));
  // Exactly seven days later is the same time of the next week, so the version goes up by one
  // whatever the weekday.
  now += 7 * 86400;
  // Logs in again to get a ticket issued at the new time; the update below uses it too.
  p = Login("device-w");
  auto stats = Call("/backend/statistics/get", json::object(), p.ticket);
  ASSERT_EQ(stats.body["statistics"].size(), 1u) << "the weekly value stays with last week";
  EXPECT_EQ(stats.body["statistics"][0]["name"], "HighScoreLeaderboard");
  auto board = Call("/backend/leaderboard/top", {{"statistic", "WeeklyLeaderboard"}}, p.ticket);
  EXPECT_EQ(board.body["version"], week + 1);
  EXPECT_TRUE(board.body["entries"].empty());
  // Lower than last week's 5, so the all-time board must ignore it.
  update(2);
  auto high = Call("/backend/statistics/get", {{"names", {"HighScoreLeaderboard"}}}, p.ticket);
  EXPECT_EQ(high.body["statistics"][0]["value"], 5) << "the all-time board keeps its best";
}

TEST_P(BackendTest, WeekNumbersTurnOnMondayMidnight) {
  // 2026-12-28 is a Monday.
  const std::int64_t monday = 1798416000;
  // The week changes between Sunday's last second and Monday's first.
  EXPECT_EQ(backend::WeekNumber(monday - 1) + 1, backend::WeekNumber(monday));
  EXPECT_EQ(backend::WeekNumber(monday), backend::WeekNumber(monday + 7 * 86400 - 1));
  // Day 0 of the Unix epoch was a Thursday, so the first Monday is day 4, and week 0 starts there.
  EXPECT_EQ(backend::WeekNumber(4 * 86400), 0);
  // The days before that Monday belong to week -1. The division has to round down: rounding -4 / 7
  // towards zero would give week 0.
  EXPECT_EQ(backend::WeekNumber(0), -1);
}

TEST_P(BackendTest, LeaderboardAroundThePlayerAndAmongFriends) {
  VELMORA_REQUIRE_STORE(*ts);
  std::vector<Player> players;
  for (int i = 0; i < 9; ++i) {
    players.push_back(Login("lb-" + std::to_string(i)));
    Call("/backend/profile/display-name", {{"displayName", "Player " + std::to_string(i)}},
         players[i].ticket);
    Call("/backend/profile/avatar-url", {{"avatarUrl", std::to_string(i)}}, players[i].ticket);
    // Scores fall from 100 to 92 in order of creation, so player i is at position i, counted from
    // 0.
    Call("/backend/statistics/update",
         {{"statistics", {{{"name", "HighScoreLeaderboard"}, {"value", 100 - i}}}}},
         players[i].ticket);
  }
  auto around = Call("/backend/leaderboard/around",
                     {{"statistic", "HighScoreLeaderboard"}, {"maxResults", 3}}, players[5].ticket);
  ASSERT_EQ(around.status, 200);
  ASSERT_EQ(around.body["entries"].size(), 3u);
  // Three entries around player 5 are positions 4, 5 and 6, with the player in the middle.
  EXPECT_EQ(around.body["entries"][0]["position"], 4);
  EXPECT_EQ(around.body["entries"][1]["playerId"], players[5].id);
  EXPECT_EQ(around.body["entries"][1]["displayName"], "Player 5");
  EXPECT_EQ(around.body["entries"][1]["avatarUrl"], "5");
  EXPECT_EQ(around.body["entries"][1]["value"], 95);

  auto top = Call("/backend/leaderboard/top",
                  {{"statistic", "HighScoreLeaderboard"}, {"maxResults", 100}}, players[5].ticket);
  // maxResults is an upper bound; the nine players there are make a shorter list.
  EXPECT_EQ(top.body["entries"].size(), 9u);
  EXPECT_EQ(top.body["entries"][0]["position"], 0);

  Call("/backend/friends/add", {{"playerId", players[8].id}}, players[5].ticket);
  auto friends = Call("/backend/leaderboard/friends", {{"statistic", "HighScoreLeaderboard"}},
                      players[5].ticket);
  // The friends board includes the player who asks: player 5 with 95 comes first, then the friend
  // with 92.
  ASSERT_EQ(friends.body["entries"].size(), 2u);
  EXPECT_EQ(friends.body["entries"][1]["playerId"], players[8].id);
}

TEST_P(BackendTest, FriendsWithPresence) {
  VELMORA_REQUIRE_STORE(*ts);
  auto a = Login("f-a"), b = Login("f-b");
  // Outer spaces go, each inner run of spaces and tabs becomes one space and the exclamation marks
  // are dropped, which gives "Bea the Best" below.
  Call("/backend/profile/display-name", {{"displayName", "  Bea  \t the!! Best "}}, b.ticket);
  EXPECT_EQ(Call("/backend/friends/add", {{"playerId", b.id}}, a.ticket).status, 200);
  EXPECT_EQ(Call("/backend/friends/add", {{"playerId", b.id}}, a.ticket).status, 409);
  EXPECT_EQ(Call("/backend/friends/add", {{"playerId", "ghost"}}, a.ticket).status, 404);

  auto list = Get("/backend/friends", a.ticket);
  ASSERT_EQ(list.body["friends"].size(), 1u);
  EXPECT_EQ(list.body["friends"][0]["displayName"], "Bea the Best");
  EXPECT_FALSE(list.body["friends"][0]["online"]);

  // Reads b's flag as a sees it. An empty string means that the flag was never set, which is
  // different from "false".
  auto online = [&] {
    auto r = Call("/backend/user-data/get", {{"playerId", b.id}, {"keys", {"isOnline"}}}, a.ticket);
    return r.body["data"].contains("isOnline")
               ? r.body["data"]["isOnline"]["value"].get<std::string>()
               : "";
  };
  EXPECT_EQ(online(), "");
  Call("/backend/functions/run", {{"name", "setIsOnline"}, {"argument", {{"isonline", true}}}},
       b.ticket);
  EXPECT_EQ(online(), "true");
  EXPECT_TRUE(Get("/backend/friends", a.ticket).body["friends"][0]["online"]);
  // Without a push connection the flag expires; with one it holds until the connection ends.
  now += backend->Config().presenceSeconds;
  // The flag has run out at exactly presenceSeconds after it was set; nobody had to clear it.
  EXPECT_EQ(online(), "false");
  Call("/backend/functions/run", {{"name", "setIsOnline"}, {"argument", {{"isonline", true}}}},
       b.ticket);
  // Attaches a push connection for b with a callback that ignores its messages; being connected is
  // what counts here.
  auto conn = relay->Attach(b.id, [](const std::string&) {});
  // Ten times the normal lifetime, so the connection alone can be keeping the flag up. The tickets
  // from the start are still used afterwards and must outlast this advance.
  now += 10 * backend->Config().presenceSeconds;
  EXPECT_EQ(online(), "true");
  relay->Detach(conn);
  // Takes effect at once, with no further move of the clock.
  EXPECT_EQ(online(), "false");
  Call("/backend/functions/run", {{"name", "setIsOnline"}, {"argument", {{"isonline", false}}}},
       b.ticket);
  EXPECT_EQ(online(), "false");

  EXPECT_EQ(Call("/backend/friends/remove", {{"playerId", b.id}}, a.ticket).status, 200);
  // A second removal finds no such friend and is an error, as a second add was.
  EXPECT_EQ(Call("/backend/friends/remove", {{"playerId", b.id}}, a.ticket).status, 404);
  EXPECT_TRUE(Get("/backend/friends", a.ticket).body["friends"].empty());
}

TEST_P(BackendTest, DisplayNameAndAvatarAreChecked) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-n");
  struct Case {
    std::string name;
    int status;
    std::string stored;
  };
  // Characters that aren't allowed are removed before the length is judged. "Zoë <b>x</b>" loses
  // the ë, the angle brackets and the slash and becomes "Zo bxb", while "!!!" has nothing left.
  // Two letters are too few and 26 too many.
  const std::vector<Case> names = {
      {"Ann", 200, "Ann"},
      {"  Jo   Jo  ", 200, "Jo Jo"},
      {"Zoë <b>x</b>", 200, "Zo bxb"},
      {"ab", 400, ""},
      {"!!!", 400, ""},
      {std::string(26, 'a'), 400, ""},
  };
  for (const auto& c : names) {
    auto r = Call("/backend/profile/display-name", {{"displayName", c.name}}, p.ticket);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_EQ(r.body["displayName"], c.stored);
    }
  }
  // An avatar is a short whole number sent as text, possibly negative. Real addresses are refused,
  // and so is a number of five digits.
  for (const auto& [url, status] : std::vector<std::pair<std::string, int>>{{"3", 200},
                                                                            {"-1", 200},
                                                                            {"12", 200},
                                                                            {"", 400},
                                                                            {"abc", 400},
                                                                            {"http://x", 400},
                                                                            {"12345", 400}}) {
    EXPECT_EQ(Call("/backend/profile/avatar-url", {{"avatarUrl", url}}, p.ticket).status, status)
        << url;
  }
  // The refused calls must not have overwritten anything, so the last accepted values remain.
  auto info = Call("/backend/account-info", json::object(), p.ticket);
  EXPECT_EQ(info.body["accountInfo"]["avatarUrl"], "12");
  EXPECT_EQ(info.body["accountInfo"]["displayName"], "Zo bxb");
}

TEST_P(BackendTest, TitleDataAndNews) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-news");
  EXPECT_EQ(Get("/backend/title-data", p.ticket).body["titleData"]["admobpriority"], "1");
  // Builds the call by hand because Raw sends the ticket as a bearer token; the X-Session-Ticket
  // header must be accepted as well.
  platform::HttpCall call;
  call.url = base + "/backend/title-news?count=1";
  call.headers.emplace_back("X-Session-Ticket", p.ticket);
  auto news = json::parse(platform::HttpClient::Perform(call).body);
  // Two items are configured, and count=1 keeps the first.
  ASSERT_EQ(news["news"].size(), 1u);
  EXPECT_EQ(news["news"][0]["title"], "Big news");
  EXPECT_EQ(news["news"][0]["body"], "Body text");
}

TEST_P(BackendTest, TicketsVerifyForTheRoomService) {
  VELMORA_REQUIRE_STORE(*ts);
  auto p = Login("device-v");
  // Goes through the interface rather than the backend's own type. Verify gives the player's id,
  // or nothing for a ticket that isn't valid.
  SessionVerifier& verifier = *backend;
  EXPECT_EQ(verifier.Verify(p.ticket), p.id);
  EXPECT_FALSE(verifier.Verify(std::string(64, '0')));
  EXPECT_FALSE(verifier.Verify("' OR 1=1 --"));
  // The same expiry applies here as on the HTTP routes.
  now += backend->Config().sessionSeconds;
  EXPECT_FALSE(verifier.Verify(p.ticket));
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST(BackendConfigTest, LoadsTheShippedExampleWithEveryKeyTheGameReads) {
  // The environment must name the source directory, as the example file is read from there.
  const char* root = std::getenv("VELMORA_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  auto c = backend::BackendConfig::Load(std::string(root) + "/server/config/backend.example.json");
  for (const char* key :
       {"photongameversion", "admobpriority", "shareurlarray", "gameredirectconfigarray"}) {
    EXPECT_TRUE(c.titleData.count(key)) << key;
  }
  // Title data values are strings, and some hold JSON themselves, so they need a second parse. The
  // outer file can be valid while one of these is broken.
  auto share = json::parse(c.titleData.at("shareurlarray"));
  ASSERT_TRUE(share.is_array());
  for (const char* key : {"androidshareurl", "iosshareurl", "message"})
    EXPECT_TRUE(share[0].contains(key)) << key;
  auto redirect = json::parse(c.titleData.at("gameredirectconfigarray"));
  for (const char* key : {"suspended", "forceupdate", "targetapp"})
    EXPECT_TRUE(redirect[0]["android"].contains(key)) << key;
  EXPECT_FALSE(c.news.empty());
  EXPECT_TRUE(c.statistics.count("WeeklyLeaderboard"));
  EXPECT_TRUE(c.statistics.count("HighScoreLeaderboard"));
  EXPECT_EQ(c.initialBalance, 1000);
}

TEST(BackendConfigTest, RejectsBadFilesClearly) {
  // Each text has a single fault: a root that isn't an object, cut-off JSON, an unknown
  // aggregation, an unknown permission and two negative amounts.
  for (const char* text :
       {"[]", "{", R"({"statistics": {"X": {"aggregation": "avg"}}})",
        R"({"userDataKeys": {"k": "secret"}})", R"({"currency": {"maxBalance": -1}})",
        R"({"currency": {"initialBalance": -5}})"}) {
    // The JSON library's own exceptions don't derive from std::runtime_error, so the loader has to
    // turn a parse failure into one for "{" to pass.
    EXPECT_THROW(backend::BackendConfig::FromJson(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace server::testing
