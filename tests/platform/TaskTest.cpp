/*
 * Tests coroutine tasks that wait on the scheduler's virtual clock. A task runs at once up to its
 * first wait, and Advance resumes it from there. Cancellation ends it at a wait without logging,
 * while an exception goes to the awaiter or, from a detached task, to the log. Delay and
 * CurrentClock take no runtime argument, so a ScopedRuntime must exist before a task starts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Task.h"

using namespace platform;

namespace {

// Notes the time at its start and after each wait, so the size of at tells how far it got. The
// vector is held by reference and must outlive the task.
Task<> Steps(std::vector<double>& at, CancellationToken token) {
  at.push_back(CurrentClock().unscaledTime());
  co_await Delay(0.2, token);
  at.push_back(CurrentClock().unscaledTime());
  co_await Delay(1.0, token);
  at.push_back(CurrentClock().unscaledTime());
}

Task<int> Answer(double after) {
  co_await Delay(after);
  co_return 42;
}

Task<> Outer(int& result, bool& afterInner, CancellationToken token) {
  co_await Delay(0.1, token);
  result = co_await Answer(0.4);
  afterInner = true;
}

Task<> Throws(bool& after) {
  co_await Delay(0.1);
  throw std::runtime_error("boom");
  after = true;
}

}  // namespace

TEST(Task, DelaysAddUpOnTheVirtualClock) {
  ScopedRuntime rt;
  std::vector<double> at;
  Steps(at, {}).Detach();
  rt->scheduler.Advance(10);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_DOUBLE_EQ(at[1], 0.2);
  EXPECT_DOUBLE_EQ(at[2], 1.2);
}

TEST(Task, CancelDuringAWaitEndsTheStepSilently) {
  ScopedRuntime rt;
  LogCapture log;
  std::vector<double> at;
  CancellationTokenSource cts;
  auto task = Steps(at, cts.Token());
  rt->scheduler.Advance(0.5);
  cts.Cancel();
  rt->scheduler.Advance(10);
  EXPECT_EQ(at.size(), 2u);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(log.text(), "");
}

TEST(Task, AlreadyCancelledTokenNeverWaits) {
  ScopedRuntime rt;
  std::vector<double> at;
  CancellationTokenSource cts;
  cts.Cancel();
  Steps(at, cts.Token()).Detach();
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(rt->scheduler.PendingCount(), 0u);
}

TEST(Task, AwaitingATaskReturnsItsValue) {
  ScopedRuntime rt;
  int result = 0;
  bool after = false;
  Outer(result, after, {}).Detach();
  rt->scheduler.Advance(0.49);
  EXPECT_EQ(result, 0);
  // 0.1 and 0.4 add up to 0.5 here, and the inner return resumes the outer task within the same
  // step.
  rt->scheduler.Advance(0.01);
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(after);
}

TEST(Task, CancellingTheOuterWaitEndsTheChain) {
  ScopedRuntime rt;
  int result = 0;
  bool after = false;
  CancellationTokenSource cts;
  Outer(result, after, cts.Token()).Detach();
  // Cancelled during the first wait of 0.1, so Answer is never started.
  cts.Cancel();
  rt->scheduler.Advance(1);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(after);
}

TEST(Task, AnExceptionEndsOnlyItsOwnStepAndIsLogged) {
  ScopedRuntime rt;
  LogCapture log;
  bool after = false;
  std::vector<double> at;
  Throws(after).Detach();
  Steps(at, {}).Detach();
  rt->scheduler.Advance(2);
  EXPECT_FALSE(after);
  EXPECT_EQ(at.size(), 3u);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(Task, ShutdownUnwindsPendingWaitsWithoutLeaks) {
  // Declared outside the scope, because the tasks refer to them until rt unwinds them.
  std::vector<double> at;
  int result = 0;
  bool after = false;
  {
    ScopedRuntime rt;
    Steps(at, {}).Detach();
    Outer(result, after, {}).Detach();
    // At 0.3 Steps waits until 1.2 and Outer sits inside Answer until 0.5, so a nested wait is
    // unwound too.
    rt->scheduler.Advance(0.3);
  }  // the sanitizer build reports any frame left behind
  EXPECT_EQ(at.size(), 2u);
  EXPECT_FALSE(after);
}

namespace {
Task<> FailsAtOnce() {
  throw std::runtime_error("once");
  // Never reached, but it makes this a coroutine: the exception goes through the task instead of
  // straight out of the call.
  co_return;
}
Task<> AwaitsFailure(bool& caught) {
  try {
    co_await FailsAtOnce();
  } catch (const std::runtime_error&) {
    caught = true;
  }
}
}  // namespace

TEST(Task, AFailureTheAwaiterCaughtIsNotReportedAgain) {
  ScopedRuntime rt;
  LogCapture log;
  bool caught = false;
  AwaitsFailure(caught).Detach();
  EXPECT_TRUE(caught);
  EXPECT_FALSE(log.Contains("once"));
}
