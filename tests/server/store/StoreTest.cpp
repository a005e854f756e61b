/*
 * Checks the behaviour a Store promises its callers by running one set of tests on SQLite and on
 * PostgreSQL. SetUp opens a fresh database for each parameterised test, the test makes its players
 * through Account, and everything after that goes through S(). The threaded tests collect what
 * each call answered, join their threads, then compare those answers with what the store holds.
 * Times are plain numbers passed in by the test, so expiry and tie-breaks need no waiting. The
 * StoreOpen tests at the end use no fixture and open stores by address.
 */
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/Migrations.h"
#include "server/store/SqliteStore.h"
#include "server/store/TestStores.h"

namespace server::testing {
namespace {

using store::Aggregation;
using store::CurrencyStatus;
using store::FriendStatus;

// The fixture is built anew for each test and store kind, so player ids, keys and statistic names
// may repeat from one test to another without meeting.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // With PostgreSQL not configured this leaves ts->store null rather than failing, so a test must
  // pass VELMORA_REQUIRE_STORE before its first S() or Account().
  void SetUp() override { ts = std::make_unique<TestStore>(GetParam()); }
  store::Store& S() { return *ts->store; }
  // Creates the account under a device id and a player id both derived from the name: "fa" gives
  // device "dev-fa" and player "Pfa". Names must differ within a test, or the second call just
  // logs in to the first account.
  std::string Account(const std::string& name) {
    return S().Login("dev-" + name, true, "P" + name, 1000)->playerId;
  }

  // Destroying it after the test closes the store and removes the database file or schema.
  std::unique_ptr<TestStore> ts;
};

// The third argument is only an offer for a new account: the second login offers "B" but gets "A"
// back, because the device is already known. That login still moves lastLogin to 20. A new account
// has a "CN" entry of 0 from the start, otherwise at() would throw.
TEST_P(StoreTest, LoginCreatesOnceThenFinds) {
  VELMORA_REQUIRE_STORE(*ts);
  EXPECT_FALSE(S().Login("device-1", false, "A", 10).has_value());
  auto first = S().Login("device-1", true, "A", 10);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->newlyCreated);
  EXPECT_EQ(first->playerId, "A");
  auto again = S().Login("device-1", true, "B", 20);
  EXPECT_FALSE(again->newlyCreated);
  EXPECT_EQ(again->playerId, "A");
  EXPECT_EQ(S().GetProfile("A")->lastLogin, 20);
  EXPECT_EQ(S().Currency("A").at("CN"), 0);
}

// Each thread offers its own player id, C0 to C7, so a lookup and insert that weren't atomic would
// show as differing ids. Which one wins is left open.
TEST_P(StoreTest, ConcurrentFirstLoginsOfOneDeviceMakeOneAccount) {
  VELMORA_REQUIRE_STORE(*ts);
  std::vector<std::thread> threads;
  // Sized before the threads start: each writes only its own element, so no lock is needed.
  std::vector<std::string> ids(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back(
        [&, i] { ids[i] = S().Login("same-device", true, "C" + std::to_string(i), 5)->playerId; });
  }
  for (auto& t : threads) t.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
}

// The expiry time itself is already too late: a session that expires at 100 is found at 99 but not
// at 100.
TEST_P(StoreTest, SessionsExpire) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("s");
  S().CreateSession("hash1", id, 100);
  auto live = S().FindSession("hash1", 99);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->playerId, id);
  EXPECT_EQ(live->expiresAt, 100);
  EXPECT_FALSE(S().FindSession("hash1", 100));
  EXPECT_FALSE(S().FindSession("other", 50));
  S().DeleteExpiredSessions(100);
  // Asked at time 0, when the session would still count as live, so an empty answer proves that
  // the row was deleted and not just filtered out by time.
  EXPECT_FALSE(S().FindSession("hash1", 0));
}

// The fourth argument of SetUserData marks a value as public, and passing true to GetUserData
// keeps only those. The SQL inside the value must come back as plain text, and the profile lookup
// at the end shows the accounts table survived it.
TEST_P(StoreTest, UserDataOverwritesAndFiltersPrivateKeys) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("u");
  S().SetUserData(id, "playerXP", "10", false, 1);
  S().SetUserData(id, "playerXP", "20", false, 2);
  S().SetUserData(id, "pushNotificationID", "push'; DROP TABLE accounts;--", true, 3);
  auto all = S().GetUserData(id, false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("playerXP").value, "20");
  EXPECT_EQ(all.at("playerXP").updated, 2);
  auto pub = S().GetUserData(id, true);
  ASSERT_EQ(pub.size(), 1u);
  EXPECT_EQ(pub.at("pushNotificationID").value, "push'; DROP TABLE accounts;--");
  EXPECT_TRUE(S().GetProfile(id));
}

// The largest update stands in the middle so that the three rules can't be mistaken for one
// another: 5, 9, 3 gives 3 as the last, 9 as the maximum and 17 as the sum.
TEST_P(StoreTest, StatisticAggregations) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("st");
  struct Case {
    Aggregation agg;
    std::vector<std::int64_t> updates;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {Aggregation::Last, {5, 9, 3}, 3},
      {Aggregation::Max, {5, 9, 3}, 9},
      {Aggregation::Sum, {5, 9, 3}, 17},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A name per case keeps the earlier case's value out of the next result.
    std::string name = "stat" + std::to_string(i);
    for (auto v : cases[i].updates) S().UpdateStatistic(id, name, 0, v, cases[i].agg, 1);
    EXPECT_EQ(S().GetStatistic(id, name, 0), cases[i].expected) << name;
    EXPECT_FALSE(S().GetStatistic(id, name, 1)) << "versions are separate";
  }
}

TEST_P(StoreTest, LeaderboardOrderPositionsAndFriends) {
  VELMORA_REQUIRE_STORE(*ts);
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(Account("L" + std::to_string(i)));
  // Values 10, 20, ... 60; ids[5] leads. A tie is broken by who reached it first.
  for (int i = 0; i < 6; ++i)
    S().UpdateStatistic(ids[i], "Wins", 0, (i + 1) * 10, Aggregation::Last, 100 + i);
  // Lifts ids[0] from 10 to 60, level with ids[5], but at time 200 against 105, so it ranks
  // second. The order is now 5, 0, 4, 3, 2, 1, with values 60, 60, 50, 40, 30, 20.
  S().UpdateStatistic(ids[0], "Wins", 0, 60, Aggregation::Last, 200);
  S().SetDisplayName(ids[5], "Leader");

  auto top = S().Leaderboard("Wins", 0, 0, 3);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].playerId, ids[5]);
  EXPECT_EQ(top[0].displayName, "Leader");
  EXPECT_EQ(top[0].position, 0);
  EXPECT_EQ(top[1].playerId, ids[0]);
  EXPECT_EQ(top[2].playerId, ids[4]);
  // Positions count from 0, so the last of six is at 5.
  EXPECT_EQ(S().Position(ids[1], "Wins", 0), 5);
  EXPECT_EQ(S().Position(ids[0], "Wins", 0), 1);
  EXPECT_FALSE(S().Position(ids[1], "Wins", 1));
  // Starts at position 4 and asks for ten, but only two entries are left. Their positions count
  // from the top of the board, not from the start of the page.
  auto page = S().Leaderboard("Wins", 0, 4, 10);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].position, 4);

  S().AddFriend(ids[1], ids[3], 1);
  // The list holds the player as well as the friends, and positions count within it: ids[1] is 1
  // here though it is 5 on the whole board.
  auto friends = S().FriendsLeaderboard(ids[1], "Wins", 0, 10);
  ASSERT_EQ(friends.size(), 2u);
  EXPECT_EQ(friends[0].playerId, ids[3]);
  EXPECT_EQ(friends[1].playerId, ids[1]);
  EXPECT_EQ(friends[1].position, 1);
}

// Each refusal has its own status, and RemoveFriend tells whether there was an entry to remove, so
// a second removal answers false.
TEST_P(StoreTest, Friends) {
  VELMORA_REQUIRE_STORE(*ts);
  auto a = Account("fa"), b = Account("fb");
  EXPECT_EQ(S().AddFriend(a, b, 1), FriendStatus::Added);
  EXPECT_EQ(S().AddFriend(a, b, 2), FriendStatus::AlreadyFriend);
  EXPECT_EQ(S().AddFriend(a, a, 2), FriendStatus::Self);
  EXPECT_EQ(S().AddFriend(a, "nobody", 2), FriendStatus::NoSuchPlayer);
  EXPECT_TRUE(S().IsFriend(a, b));
  EXPECT_FALSE(S().IsFriend(b, a)) << "lists are one-way";
  EXPECT_EQ(S().Friends(a), std::vector<std::string>{b});
  EXPECT_TRUE(S().RemoveFriend(a, b));
  EXPECT_FALSE(S().RemoveFriend(a, b));
  EXPECT_TRUE(S().Friends(a).empty());
}

// Both ends of the range are tried at the edge: 300 + 701 is one above the limit of 1000 and is
// refused, while 300 - 300 lands on exactly 0 and is allowed. A refusal reports the untouched
// balance.
TEST_P(StoreTest, CurrencyNeverLeavesRange) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("c");
  EXPECT_EQ(S().ChangeCurrency(id, "CN", 300, 1000, "", 1).balance, 300);
  auto refused = S().ChangeCurrency(id, "CN", -500, 1000, "", 1);
  EXPECT_EQ(refused.status, CurrencyStatus::Insufficient);
  EXPECT_EQ(refused.balance, 300);
  auto tooMuch = S().ChangeCurrency(id, "CN", 701, 1000, "", 1);
  EXPECT_EQ(tooMuch.status, CurrencyStatus::TooLarge);
  EXPECT_EQ(S().ChangeCurrency(id, "CN", -300, 1000, "", 1).balance, 0);
  EXPECT_EQ(S().Currency(id).at("CN"), 0);
}

// The steps build on one balance, so their order matters: 50 after the first grant, 100 after the
// top-up, 20 after the spend, 70 and back to 20 around the forgotten key, then 27 after the burst.
TEST_P(StoreTest, CurrencyRequestKeyAppliesOnce) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("k");
  auto first = S().ChangeCurrency(id, "CN", 50, 1000, "grant-1", 1);
  auto retry = S().ChangeCurrency(id, "CN", 50, 1000, "grant-1", 2);
  EXPECT_FALSE(first.replayed);
  EXPECT_TRUE(retry.replayed);
  EXPECT_EQ(retry.balance, 50);
  // A retry answers what the first request applied, whatever amount it asks for.
  EXPECT_EQ(first.change, 50);
  auto changed = S().ChangeCurrency(id, "CN", -30, 1000, "grant-1", 2);
  EXPECT_TRUE(changed.replayed);
  EXPECT_EQ(changed.change, 50);
  EXPECT_EQ(changed.balance, 50);
  // A refused change does not use up its key.
  EXPECT_EQ(S().ChangeCurrency(id, "CN", -80, 1000, "spend-1", 3).status,
            CurrencyStatus::Insufficient);
  // Brings the balance to 100 so that the spend refused a moment ago can now succeed under the
  // same key.
  S().ChangeCurrency(id, "CN", 50, 1000, "", 4);
  EXPECT_EQ(S().ChangeCurrency(id, "CN", -80, 1000, "spend-1", 5).balance, 20);
  // A key forgotten after its time applies anew.
  S().DeleteRequestKeys(2);
  // "grant-1" was first applied at time 1, before the cut-off of 2, so this call adds 50 again;
  // the next line takes it back out.
  EXPECT_FALSE(S().ChangeCurrency(id, "CN", 50, 1000, "grant-1", 7).replayed);
  S().ChangeCurrency(id, "CN", -50, 1000, "", 7);
  // The same key retried from many threads at once still applies once.
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] { S().ChangeCurrency(id, "CN", 7, 1000, "burst", 6); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(S().Currency(id).at("CN"), 27);
}

// No spend can be refused in any interleaving: the 200 spends take 1000 in all, which the opening
// balance covers even before the first grant. The end is 1000 + 600 - 1000 = 600.
TEST_P(StoreTest, ParallelGrantsAndSpendsGiveTheExactTotal) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("par");
  S().ChangeCurrency(id, "CN", 1000, 1'000'000'000, "", 1);
  constexpr int kThreads = 8, kEach = 50;
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Even threads grant 3, odd threads spend 5: spends may be refused, never overdrawn.
        auto r = S().ChangeCurrency(id, "CN", t % 2 == 0 ? 3 : -5, 1'000'000'000, "", 1);
        if (r.status != CurrencyStatus::Ok) ++refused;
        EXPECT_GE(r.balance, 0);
      }
    });
  }
  for (auto& t : threads) t.join();
  const int grants = kThreads / 2 * kEach, spends = kThreads / 2 * kEach - refused;
  EXPECT_EQ(S().Currency(id).at("CN"), 1000 + 3 * grants - 5 * spends);
  EXPECT_EQ(refused, 0) << "1000 + grants always cover the spends here";
}

// More callers than connections, several on each account: the changes that meet are written
// together, and still no spend passes the balance and every one is counted once.
TEST_P(StoreTest, OverspendsStayExactWhenManyChangesMeet) {
  VELMORA_REQUIRE_STORE(*ts);
  constexpr int kAccounts = 4, kThreads = 32, kEach = 40;
  std::vector<std::string> ids;
  for (int a = 0; a < kAccounts; ++a) ids.push_back(Account("meet" + std::to_string(a)));
  // Sums what the callers were told was applied, per account. Comparing it with the stored balance
  // catches a change that was lost, written twice or answered wrongly.
  std::atomic<long> net[kAccounts] = {};
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Moves every thread to the next account on each turn, so eight threads share an account
        // at each step if they keep pace.
        const int a = (t + i) % kAccounts;
        // The 427 grants bring in 1708 and the 853 spends ask for 2559 from accounts that start at
        // 0, so some refusals are certain whatever the timing.
        const int delta = (t + i) % 3 == 0 ? 4 : -3;  // spends outnumber grants: many refused
        auto r = S().ChangeCurrency(ids[a], "CN", delta, 1'000'000'000, "", 1);
        EXPECT_GE(r.balance, 0);
        if (r.status == CurrencyStatus::Ok) {
          EXPECT_EQ(r.change, delta);
          net[a] += delta;
        } else {
          // The upper limit is far out of reach here, so a lack of coins is the only refusal that
          // may occur.
          EXPECT_EQ(r.status, CurrencyStatus::Insufficient);
          ++refused;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int a = 0; a < kAccounts; ++a) EXPECT_EQ(S().Currency(ids[a]).at("CN"), net[a]) << a;
  EXPECT_GT(refused, 0);
}

// Retries of a few keys from more threads than connections meet in batches and in changes
// written alone: each key applies once, and every retry answers what it applied.
TEST_P(StoreTest, RetriesOfOneKeyFromManyThreadsApplyOnce) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("retry");
  constexpr int kThreads = 32, kKeys = 4;
  struct Answer {
    std::int64_t balance = 0, change = 0;
    bool replayed = false;
  };
  std::vector<std::vector<Answer>> answers(kKeys);
  // Guards answers, whose inner vectors grow from all threads; the store call is made before
  // locking so that the calls can still overlap.
  std::mutex mutex;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kKeys; ++i) {
        // Staggers the starting key: threads 0, 4, 8 and so on begin with key 0, threads 1, 5, 9
        // with key 1, which makes eight callers meet on each key.
        const int k = (t + i) % kKeys;
        try {
          auto r = S().ChangeCurrency(id, "CN", 10 + k, 1000, "key-" + std::to_string(k), 1);
          std::lock_guard lock(mutex);
          answers[k].push_back({r.balance, r.change, r.replayed});
        } catch (const std::exception&) {
          // An exception that left the thread function would end the whole program, so it is
          // counted here and checked after the joins.
          ++failed;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  for (int k = 0; k < kKeys; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(answers[k].size(), std::size_t{kThreads});
    // Finds the answer of the request that really applied the key; the loop below then requires
    // every other one to be a replay, told apart by address.
    const auto first = std::find_if(answers[k].begin(), answers[k].end(),
                                    [](const Answer& a) { return !a.replayed; });
    ASSERT_NE(first, answers[k].end());
    for (const auto& a : answers[k]) {
      EXPECT_EQ(a.change, 10 + k);
      // A replay repeats the balance its first request reached, not the present one: if key 0 took
      // the balance to 10 and key 1 then to 21, a retry of key 0 still answers 10.
      EXPECT_EQ(a.balance, first->balance);
      EXPECT_TRUE(a.replayed || &a == &*first) << "applied twice";
    }
  }
  EXPECT_EQ(S().Currency(id).at("CN"), 10 + 11 + 12 + 13);
}

// An update that read the sum and wrote it back in separate steps would lose some of the 200
// additions and end below 400.
TEST_P(StoreTest, ParallelStatisticSumsGiveTheExactTotal) {
  VELMORA_REQUIRE_STORE(*ts);
  auto id = Account("ps");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) S().UpdateStatistic(id, "Games", 3, 2, Aggregation::Sum, 1);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(S().GetStatistic(id, "Games", 3), 8 * 25 * 2);
}

// The id offered first stays with the player. A later offer is dropped without being registered,
// so nobody owns "push-other".
TEST_P(StoreTest, PushIdsAreStablePerPlayer) {
  VELMORA_REQUIRE_STORE(*ts);
  auto a = Account("pa");
  auto pid = S().PushId(a, "push-a");
  EXPECT_EQ(pid, "push-a");
  EXPECT_EQ(S().PushId(a, "push-other"), "push-a");
  EXPECT_EQ(S().PushIdOwner("push-a"), a);
  EXPECT_FALSE(S().PushIdOwner("push-other"));
}

// Values with a NUL, control characters or bytes that aren't UTF-8 come back as written.
TEST_P(StoreTest, ValuesComeBackByteExact) {
  VELMORA_REQUIRE_STORE(*ts);
  using namespace std::string_literals;
  auto id = Account("bytes");
  // The s suffix keeps the full length of each literal; as a plain C string, "a\0b" would end at
  // the NUL and the test would check only "a".
  const std::vector<std::string> values = {"a\0b"s,
                                           "\0"s,
                                           "tab\tline\ncontrol\x01\x7f"s,
                                           "caf\xc3\xa9 \xf0\x9f\x98\x80"s,
                                           "\xff\xfe not utf-8"s,
                                           ""s,
                                           std::string(5000, '\0') + "end"};
  // Alternates public and private values, so both kinds are checked for exact bytes.
  for (std::size_t i = 0; i < values.size(); ++i)
    S().SetUserData(id, "k" + std::to_string(i), values[i], i % 2 == 0, 1);
  const auto data = S().GetUserData(id, false);
  ASSERT_EQ(data.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(data.at("k" + std::to_string(i)).value, values[i]) << i;
}

// An identifier that differs from another only after a NUL may be refused (PostgreSQL's text
// holds no NUL), never cut short into the other one.
TEST_P(StoreTest, IdentifiersThatDifferAfterANulNeverMeet) {
  VELMORA_REQUIRE_STORE(*ts);
  using namespace std::string_literals;
  std::vector<std::string> players;
  for (const std::string& device : {"dev\0one"s, "dev\0two"s}) {
    try {
      // Offers P0, then P1 if the first login succeeded. A device id cut at the NUL would find the
      // first account and return P0 twice.
      players.push_back(S().Login(device, true, "P" + std::to_string(players.size()), 1)->playerId);
    } catch (const store::StoreError&) {
    }
  }
  if (players.size() == 2) {
    EXPECT_NE(players[0], players[1]);
  }

  auto id = Account("keys");
  // Counts the keys the store accepted, so the final balance is 0, 5 or 10 to match. A key cut at
  // the NUL would make the second call a replay and fail the check inside the loop.
  int applied = 0;
  for (const std::string& key : {"key\0a"s, "key\0b"s}) {
    try {
      auto r = S().ChangeCurrency(id, "CN", 5, 1000, key, 1);
      EXPECT_FALSE(r.replayed);
      ++applied;
    } catch (const store::StoreError&) {
    }
  }
  EXPECT_EQ(S().Currency(id).at("CN"), 5 * applied);
}

// Both kinds are registered on every machine; whether PostgreSQL can be used is decided when a
// test runs.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// The first store is closed by the end of its block before the file is opened again. The second
// login may not create an account, so it can succeed only if the first one was kept.
TEST(StoreOpen, ReopeningMigratesNothingTwiceAndKeepsData) {
  auto path = std::filesystem::temp_directory_path() /
              ("velmora_reopen_" + std::to_string(getpid()) + ".db");
  {
    auto s = store::OpenStore("sqlite:" + path.string());
    s->Login("dev", true, "X", 1);
  }
  auto s = store::OpenStore("sqlite:" + path.string());
  EXPECT_FALSE(s->Login("dev", false, "Y", 2)->newlyCreated);
  std::filesystem::remove(path);
}

// Covers an unsupported scheme, a known scheme without a path and a file name without a scheme.
TEST(StoreOpen, RejectsUnknownSpecs) {
  for (const char* address : {"", "mysql://x", "sqlite:", "file.db"}) {
    EXPECT_THROW(store::OpenStore(address), store::StoreError) << address;
  }
}

}  // namespace
}  // namespace server::testing
