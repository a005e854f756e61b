/*
 * Drives the scheduler by hand on a virtual clock, so no test waits in real time. After queues a
 * call by its delay, Advance moves the clock and runs what falls due on the way, and RunDue runs
 * what is due without moving it. A call that throws is logged.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"

using namespace platform;

TEST(Scheduler, RunsInDueOrderThenSchedulingOrder) {
  Runtime rt;
  std::string order;
  rt.scheduler.After(0.5, [&] { order += "b"; });
  rt.scheduler.After(0.2, [&] { order += "a"; });
  // Due at the same time as b but scheduled later, so it has to run after b.
  rt.scheduler.After(0.5, [&] { order += "c"; });
  rt.scheduler.Advance(0.49);
  EXPECT_EQ(order, "a");
  rt.scheduler.Advance(0.01);
  EXPECT_EQ(order, "abc");
  EXPECT_DOUBLE_EQ(rt.clock.unscaledTime(), 0.5);
}

TEST(Scheduler, ChainedCallsSeeTheirOwnDueTime) {
  Runtime rt;
  double seenAt = -1;
  rt.scheduler.After(0.2,
                     [&] { rt.scheduler.After(1.0, [&] { seenAt = rt.clock.unscaledTime(); }); });
  rt.scheduler.Advance(5.0);  // one big step still lands the chain at 1.2
  EXPECT_DOUBLE_EQ(seenAt, 1.2);
}

TEST(Scheduler, CancelAndPending) {
  Runtime rt;
  int runs = 0;
  auto id = rt.scheduler.After(1, [&] { ++runs; });
  EXPECT_TRUE(rt.scheduler.IsPending(id));
  rt.scheduler.Cancel(id);
  // Cancelling twice, or with an id that was not handed out, has no effect.
  rt.scheduler.Cancel(id);
  rt.scheduler.Cancel(12345);
  EXPECT_FALSE(rt.scheduler.IsPending(id));
  rt.scheduler.Advance(2);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rt.scheduler.PendingCount(), 0u);
}

TEST(Scheduler, ScaledCallsStopWithTheTimeScale) {
  Runtime rt;
  int scaled = 0, unscaled = 0;
  rt.scheduler.After(
      1, [&] { ++scaled; }, TimeBase::Scaled);
  rt.scheduler.After(
      1, [&] { ++unscaled; }, TimeBase::Unscaled);
  rt.clock.SetTimeScale(0);
  rt.scheduler.Advance(3);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  rt.clock.SetTimeScale(2);
  // Scaled time stood at 0 through the 3 seconds, so the scaled call still needs its full second:
  // 0.5 at scale 2.
  rt.scheduler.Advance(0.5);
  EXPECT_EQ(scaled, 1);
  EXPECT_DOUBLE_EQ(rt.clock.time(), 1.0);
}

TEST(Scheduler, PostedCallsRunOnTheNextStep) {
  Runtime rt;
  int runs = 0;
  rt.scheduler.Post([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  rt.scheduler.RunDue();
  EXPECT_EQ(runs, 1);
}

TEST(Scheduler, NegativeAndNaNDelaysRunNow) {
  Runtime rt;
  int runs = 0;
  rt.scheduler.After(-3, [&] { ++runs; });
  // NaN has no place in an order by due time, so it has to count as no delay.
  rt.scheduler.After(std::numeric_limits<double>::quiet_NaN(), [&] { ++runs; });
  rt.scheduler.RunDue();
  EXPECT_EQ(runs, 2);
  EXPECT_DOUBLE_EQ(rt.clock.unscaledTime(), 0);
}

TEST(Scheduler, AFailingCallEndsOnlyItself) {
  Runtime rt;
  platform::LogCapture log;
  int after = 0;
  rt.scheduler.After(0.1, [] { throw std::runtime_error("bad call"); });
  // Falls due behind the failing call in the same Advance, which shows that the throw does not cut
  // the step short.
  rt.scheduler.After(0.2, [&] { ++after; });
  rt.scheduler.Advance(1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("bad call"));
}
