/*
 * Tests how queued profile writes and coin changes act when a send succeeds, fails, is refused or
 * may not start. A fake wire keeps each item with its callback, so a send stays in flight until
 * the test answers it, oldest first. The write queue keeps only the newest value for a key, while
 * the coin ledger sends its changes strictly one after another. A table of integer texts is
 * checked separately at the end.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "account/BackendErrors.h"
#include "account/CoinLedger.h"
#include "account/TextNumbers.h"
#include "account/WriteQueue.h"

namespace account {
namespace {

// After this error an item stays pending for a later try; after kRefused it is dropped.
const platform::Error kDown{kConnectionError, "refused"};
const platform::Error kRefused{1005, "too large"};

// Sends that the test answers by hand, in the order they went out.
template <class Item, class Answer>
struct Wire {
  struct Sent {
    Item item;
    std::function<void(Answer)> done;
  };
  // Holds only unanswered sends, while log keeps every attempt, so a retry shows up in log as a
  // second entry.
  std::deque<Sent> sent;
  std::vector<Item> log;
  bool open = true;

  // The sender captures this, so the wire must outlive the queue that holds it; the tests declare
  // the wire first.
  auto Sender() {
    return [this](const Item& item, std::function<void(Answer)> done) {
      sent.push_back({item, std::move(done)});
      log.push_back(item);
    };
  }
  // Needs a send in flight, as front() on an empty deque is undefined. The entry is popped before
  // done runs, because done may send the next item onto the same deque.
  void Answer1(Answer a) {
    auto s = std::move(sent.front());
    sent.pop_front();
    s.done(std::move(a));
  }
};

using WriteWire = Wire<UpdateUserData, platform::Result<void>>;

UpdateUserData Write(const std::string& key, const std::string& value) {
  return UpdateUserData{key, value, true};
}

std::vector<std::string> Values(const std::vector<UpdateUserData>& log) {
  std::vector<std::string> out;
  for (const auto& w : log) out.push_back(w.key + "=" + w.value);
  return out;
}

TEST(WriteQueueTest, ANewerValueWaitsForTheSendInFlightAndReplacesOlderWaitingOnes) {
  WriteWire wire;
  WriteQueue queue(wire.Sender(), [&] { return wire.open; });
  queue.Put(Write("playerXP", "100"));
  queue.Put(Write("playerXP", "200"));
  queue.Put(Write("playerXP", "300"));
  queue.Put(Write("winCount", "1"));
  // 100 is in flight, so 200 waits and 300 then replaces it. winCount has another key and is not
  // held back.
  EXPECT_EQ(Values(wire.log), (std::vector<std::string>{"playerXP=100", "winCount=1"}));
  EXPECT_EQ(Values(queue.Pending()), (std::vector<std::string>{"playerXP=300", "winCount=1"}));

  // Even when the older send fails, the newest value is what goes next, and only once.
  wire.Answer1(kDown);
  wire.Answer1(platform::Ok());
  wire.Answer1(platform::Ok());
  EXPECT_EQ(Values(wire.log),
            (std::vector<std::string>{"playerXP=100", "winCount=1", "playerXP=300"}));
  EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(WriteQueueTest, WritesThatCannotGoNowWaitForAFlush) {
  WriteWire wire;
  WriteQueue queue(wire.Sender(), [&] { return wire.open; });
  queue.Put(Write("playerXP", "5"));
  wire.Answer1(kDown);
  EXPECT_TRUE(wire.sent.empty());
  wire.open = false;
  queue.Put(Write("gamesPlayed", "2"));  // not even sent while sending is not allowed
  EXPECT_EQ(wire.log.size(), 1u);
  // One write is parked after its failed send, the other without having been sent.
  EXPECT_EQ(queue.ParkedCount(), 2u);

  // open is still false here, so Flush sends the parked writes without being held back by that
  // check.
  queue.Flush();
  ASSERT_EQ(wire.sent.size(), 2u);
  wire.Answer1(platform::Ok());
  wire.Answer1(platform::Ok());
  EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(WriteQueueTest, RefusedWritesAreDroppedAndAnExpiredSessionParksAtOnce) {
  WriteWire wire;
  WriteQueue queue(wire.Sender(), [&] { return wire.open; });
  queue.Put(Write("playerXP", "x"));
  wire.Answer1(kRefused);
  EXPECT_EQ(queue.PendingCount(), 0u);

  queue.Put(Write("playerXP", "7"));
  // Unlike a refusal, an expired session keeps the write, but it is not sent again by itself.
  wire.Answer1(platform::Error{kNotAuthenticated, "expired"});
  EXPECT_TRUE(wire.sent.empty());
  EXPECT_EQ(queue.ParkedCount(), 1u);
}

using CoinWire = Wire<CoinChange, platform::Result<platform::CurrencyBalance>>;

TEST(CoinLedgerTest, ChangesGoInOrderOneAtATimeAndARetryKeepsItsKey) {
  CoinWire wire;
  CoinLedger ledger(wire.Sender(), [&] { return wire.open; });
  ledger.Add(100);
  ledger.Add(-30);
  // A zero change leaves no entry: the log goes from 100 to -30 and later straight to 5.
  ledger.Add(0);
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(ledger.PendingSum(), 70);

  wire.Answer1(kDown);  // the answer was lost: the same change goes again with its key
  EXPECT_TRUE(wire.sent.empty());
  ledger.Flush();
  ASSERT_EQ(wire.log.size(), 2u);
  // A lost answer does not tell whether the 100 was booked. The unchanged key lets the receiver
  // recognise the repeat instead of adding 100 twice.
  EXPECT_EQ(wire.log[1].requestKey, wire.log[0].requestKey);
  EXPECT_EQ(wire.log[0].requestKey.size(), 32u);

  wire.Answer1(platform::CurrencyBalance{"CN", 100});
  ASSERT_EQ(wire.log.size(), 3u);
  EXPECT_EQ(wire.log[2].amount, -30);
  EXPECT_NE(wire.log[2].requestKey, wire.log[0].requestKey);

  // A refused spend is dropped, and the changes behind it still go.
  ledger.Add(5);
  wire.Answer1(platform::Error{kInsufficientFunds, "insufficient funds"});
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(wire.sent.front().item.amount, 5);
  wire.Answer1(platform::CurrencyBalance{"CN", 105});
  EXPECT_EQ(ledger.PendingCount(), 0u);
}

TEST(TextNumbersTest, OnlyWholeDecimalNumbersInRangeParse) {
  struct Case {
    const char* text;
    int value;
  };
  // Spaces around a number and one sign are accepted. 2147483648 is one above the largest 32-bit
  // int, so it gives 0, which a caller cannot tell from a real zero.
  for (auto [text, value] :
       {Case{"250", 250}, Case{" -3 ", -3}, Case{"+7", 7}, Case{"x", 0}, Case{"12abc", 0},
        Case{"", 0}, Case{"2147483648", 0}, Case{"1.5", 0}, Case{"+-1", 0}}) {
    EXPECT_EQ(ParseIntOrZero(text), value) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace account
