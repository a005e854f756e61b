/*
 * Exercises an inbox that carries calls from other threads to the thread that steps the scheduler.
 * A Sender queues calls and may outlive the inbox. The queue is emptied by a scheduler step or by
 * Deliver, and what still waits is destroyed with the inbox.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Inbox.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

using namespace platform;

TEST(Inbox, CallsFromOtherThreadsRunOnTheMainThreadInPostingOrder) {
  Runtime rt;
  Inbox inbox(&rt.scheduler);
  const auto mainThread = std::this_thread::get_id();
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  bool allOnMain = true;
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread gets its own copy of the sender and of t, since the loop goes on changing t
      // while the threads run.
      threads.emplace_back([&, t, sender = inbox.sender()] {
        for (int i = 0; i < kEach; ++i) {
          sender.Post([&, t, i] {
            // No lock guards allOnMain or seen: the calls are expected on the main thread alone,
            // after the sender threads have joined.
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            seen[t].push_back(i);
          });
        }
      });
    }
    for (auto& th : threads) th.join();
  }
  EXPECT_TRUE(seen[0].empty()) << "nothing runs before the main thread steps";
  rt.scheduler.RunDue();
  EXPECT_TRUE(allOnMain);
  // Order is checked for each sender thread by itself: its numbers must read 0 to 499, however the
  // threads interleaved.
  for (const auto& one : seen) {
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(one[i], i);
  }
}

TEST(Inbox, CallsForAGoneReceiverAreDroppedAndReleased) {
  Runtime rt;
  auto held = std::make_shared<int>(0);
  bool ran = false;
  std::optional<Inbox::Sender> sender;
  {
    Inbox inbox(&rt.scheduler);
    sender = inbox.sender();
    // The lambda's copy of held raises the use count to 2, which makes the release of a call that
    // never ran visible.
    sender->Post([&ran, held] { ran = true; });
    EXPECT_TRUE(sender->ReceiverAlive());
  }
  EXPECT_EQ(held.use_count(), 1) << "the waiting call is gone with its receiver";
  EXPECT_FALSE(sender->ReceiverAlive());
  sender->Post([&ran] { ran = true; });  // a thread that outlived the receiver
  rt.scheduler.RunDue();
  EXPECT_FALSE(ran);
}

TEST(Inbox, ACallThatEndsTheReceiverDropsTheRestAndAThrowEndsOnlyItself) {
  Runtime rt;
  LogCapture log;
  std::vector<int> order;
  auto inbox = std::make_unique<Inbox>(&rt.scheduler);
  inbox->Post([&] { order.push_back(1); });
  inbox->Post([] { throw std::runtime_error("boom"); });
  inbox->Post([&] {
    order.push_back(2);
    inbox.reset();
  });
  // Already queued when the call before it destroys the inbox.
  inbox->Post([&] { order.push_back(3); });
  inbox->Deliver();  // the receiver's own pump, the harder case: it ends under its own call
  rt.scheduler.RunDue();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(Inbox, WithoutASchedulerOnlyDeliverRunsTheCalls) {
  Runtime rt;
  Inbox inbox(nullptr);
  int runs = 0;
  inbox.Post([&] { ++runs; });
  rt.scheduler.RunDue();
  EXPECT_EQ(runs, 0);
  inbox.Deliver();
  EXPECT_EQ(runs, 1);
  inbox.Deliver();
  EXPECT_EQ(runs, 1);
}
