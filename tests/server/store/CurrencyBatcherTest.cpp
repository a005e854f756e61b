#include <optional>
#include <string>
#include <vector>

#include "server/store/CurrencyBatcher.h"
#include "server/store/TestStores.h"

namespace server::testing {
namespace {

using store::CurrencyChange;
using store::CurrencyStatus;

class CurrencyBatcherTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { ts = std::make_unique<TestStore>(GetParam()); }
  store::Store& S() { return *ts->store; }

  std::unique_ptr<TestStore> ts;
};

struct Expected {
  CurrencyChange change;
  std::optional<CurrencyStatus> status;  // nothing: the change fails alone
  std::int64_t balance = 0;
  std::optional<std::int64_t> replayed = {};  // what the key's first request applied
};

void WriteAndCheck(store::CurrencyBatcher& batcher, const std::vector<Expected>& table) {
  std::vector<const CurrencyChange*> changes;
  for (const auto& e : table) changes.push_back(&e.change);
  auto outcomes = batcher.Write(changes);
  ASSERT_EQ(outcomes.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i) + " of " + table[i].change.playerId);
    if (!table[i].status) {
      EXPECT_TRUE(outcomes[i].error);
      continue;
    }
    ASSERT_FALSE(outcomes[i].error);
    const auto& r = outcomes[i].result;
    EXPECT_EQ(r.status, *table[i].status);
    EXPECT_EQ(r.balance, table[i].balance);
    EXPECT_EQ(r.replayed, table[i].replayed.has_value());
    if (r.status == CurrencyStatus::Ok) {
      EXPECT_EQ(r.change, table[i].replayed.value_or(table[i].change.delta));
    }
  }
}

// Refusals, an account's first change and a change that can't be made are settled one by one
// after the batch (a refusal tells the balance it then met), while their batch-mates keep what
// the batch gave them; changes of one account run in order.
TEST_P(CurrencyBatcherTest, EachChangeOfABatchIsSettledOnItsOwn) {
  VELMORA_REQUIRE_STORE(*ts);
  for (const char* name : {"A", "B", "E"}) S().Login(std::string("dev-") + name, true, name, 1);
  S().ChangeCurrency("A", "CN", 100, 1000, "", 1);
  auto pool = ts->OpenPool();
  store::CurrencyBatcher batcher(*pool, 1);
  const auto Ok = CurrencyStatus::Ok;
  const auto Short = CurrencyStatus::Insufficient;
  const auto Over = CurrencyStatus::TooLarge;
  WriteAndCheck(batcher, {
                             {{"A", "CN", 10, 1000, "", 2}, Ok, 110},
                             {{"A", "CN", -200, 1000, "", 2}, Short, 115},
                             {{"A", "CN", 900, 1000, "", 2}, Over, 115},
                             {{"B", "CN", -5, 1000, "", 2}, Short, 0},
                             {{"E", "XX", 7, 1000, "", 2}, Ok, 7},  // the row is made
                             {{"ghost", "CN", 1, 1000, "", 2}, std::nullopt},
                             {{"A", "CN", 5, 1000, "", 2}, Ok, 115},
                         });
  // PostgreSQL refuses a NUL in a text, and with it the whole batch: each change then runs
  // alone and only that one fails.
  WriteAndCheck(batcher, {
                             {{"A", "CN", 1, 1000, "", 3}, Ok, 116},
                             {{std::string("B\0x", 3), "CN", 1, 1000, "", 3}, std::nullopt},
                             {{"B", "CN", 2, 1000, "", 3}, Ok, 2},
                         });
  EXPECT_EQ(S().Currency("A").at("CN"), 116);
  EXPECT_EQ(S().Currency("B").at("CN"), 2);
  EXPECT_EQ(S().Currency("E").at("XX"), 7);
}

// Keyed changes go in the batch with the plain ones. Each account's held-back changes come
// after its others here, so both stores (SQLite writes keyed changes one by one) give the same
// answers.
TEST_P(CurrencyBatcherTest, KeyedChangesApplyOnceInABatch) {
  VELMORA_REQUIRE_STORE(*ts);
  for (const char* name : {"A", "B", "F"}) S().Login(std::string("dev-") + name, true, name, 1);
  S().ChangeCurrency("A", "CN", 100, 1000, "a-0", 1);
  auto pool = ts->OpenPool();
  store::CurrencyBatcher batcher(*pool, 1);
  const auto Ok = CurrencyStatus::Ok;
  const auto Short = CurrencyStatus::Insufficient;
  // Written as a batch on PostgreSQL; the guard holds back the last two of A and those of B,
  // F (no row yet) and the ghost (no account).
  WriteAndCheck(batcher, {
                             {{"A", "CN", 20, 1000, "a-1", 2}, Ok, 120},
                             {{"A", "CN", 5, 1000, "", 2}, Ok, 125},
                             {{"A", "CN", -500, 1000, "a-0", 2}, Ok, 100, 100},
                             {{"A", "CN", -500, 1000, "a-2", 2}, Short, 125},
                             {{"B", "CN", -5, 1000, "b-1", 2}, Short, 0},
                             {{"F", "XX", 7, 1000, "f-1", 2}, Ok, 7},
                             {{"ghost", "CN", 1, 1000, "g-1", 2}, std::nullopt},
                         });
  // A replay the guard lets pass, and one key twice: the database refuses the batch for the
  // taken key, nothing of it is kept, and each change is written again alone.
  WriteAndCheck(batcher, {
                             {{"A", "CN", 50, 1000, "a-1", 3}, Ok, 120, 20},
                             {{"A", "CN", 1, 1000, "a-3", 3}, Ok, 126},
                             {{"A", "CN", 1, 1000, "a-3", 3}, Ok, 126, 1},
                             {{"B", "CN", 3, 1000, "", 3}, Ok, 3},
                             {{"B", "CN", -2, 1000, "b-1", 3}, Ok, 1},  // the refusal left it free
                         });
  EXPECT_EQ(S().Currency("A").at("CN"), 126);
  EXPECT_EQ(S().Currency("B").at("CN"), 1);
  EXPECT_EQ(S().Currency("F").at("XX"), 7);
}

// A database that refuses or loses every batch, and answers each single statement with a
// balance of 1.
class FailingPipeline final : public store::SqlConnection, public store::SqlPool {
 public:
  explicit FailingPipeline(bool lost) : _lost(lost) {}
  int queries = 0;

  store::SqlRows Query(const std::string&, const store::SqlParams&) override {
    ++queries;
    return {store::SqlRow{{std::string("1")}}};
  }
  std::vector<store::SqlRows> Pipeline(const std::vector<store::SqlRun>&) override {
    if (_lost) throw store::StoreConnectionLost("link lost");
    throw store::StoreError("duplicate key");
  }
  void Script(const std::string&) override {}
  void Begin() override {}
  void Commit() override {}
  void Rollback() override {}
  store::SqlDialect Dialect() const override { return store::SqlDialect::Postgres; }
  Lease Acquire() override { return Lease(this, this); }

 protected:
  void Release(store::SqlConnection*) override {}

 private:
  bool _lost;
};

// A refused batch is written again one change at a time; a batch whose link broke may have
// been written, so it is never written again: each of its changes fails.
TEST(CurrencyBatcherFaults, ARefusedBatchIsWrittenAgainAndALostOneNever) {
  const CurrencyChange keyed{"A", "CN", 5, 1000, "k", 1}, plain{"B", "CN", 5, 1000, "", 1};
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "refused");
    FailingPipeline db(lost);
    store::CurrencyBatcher batcher(db, 1);
    auto outcomes = batcher.Write({&keyed, &plain});
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& o : outcomes) EXPECT_EQ(static_cast<bool>(o.error), lost);
    EXPECT_EQ(db.queries > 0, !lost);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, CurrencyBatcherTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace server::testing
