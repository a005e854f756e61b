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
    EXPECT_EQ(outcomes[i].result.status, *table[i].status);
    EXPECT_EQ(outcomes[i].result.balance, table[i].balance);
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

INSTANTIATE_TEST_SUITE_P(Stores, CurrencyBatcherTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace server::testing
