/*
 * Checks how long an event handler stays attached: exactly as long as its Subscription lives, even
 * when that changes in the middle of an Invoke.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Event.h"

using namespace platform;

TEST(Event, HandlersRunInOrderUntilTheirSubscriptionDies) {
  Event<int> e;
  std::string log;
  auto a = e.Subscribe([&](int v) { log += "a" + std::to_string(v); });
  {
    auto b = e.Subscribe([&](int v) { log += "b" + std::to_string(v); });
    e.Invoke(1);
  }
  e.Invoke(2);
  EXPECT_EQ(log, "a1b1a2");
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, RemovalDuringInvokeStopsLaterHandlers) {
  Event<> e;
  int second = 0;
  // Declared before the handler that captures it, and filled only afterwards so that the resetting
  // handler runs first.
  Subscription b;
  auto a = e.Subscribe([&] { b.Reset(); });
  b = e.Subscribe([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(second, 0);
}

TEST(Event, SubscriptionMayOutliveTheEvent) {
  Subscription s;
  {
    Event<> e;
    s = e.Subscribe([] {});
  }
  s.Reset();  // no crash, nothing to remove
  SUCCEED();
}

TEST(Event, HandlerAddedDuringInvokeWaitsForTheNext) {
  Event<> e;
  int late = 0;
  Subscription added;
  auto a = e.Subscribe([&] {
    // Subscribes once only; a second subscription here would replace the one under test.
    if (!added.Active()) added = e.Subscribe([&] { ++late; });
  });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();
  EXPECT_EQ(late, 1);
}
