/*
 * Runs the connectivity check against small local servers and compares its yes or no with what the
 * server did: answered with a status, refused, or stayed silent. Answers are delivered as calls
 * posted to the main thread, so each test has to run the scheduler itself before it can see one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "LoopbackHttpServer.h"
#include "platform/Runtime.h"
#include "ui/ConnectivityCheck.h"

namespace {

// Runs the main thread's posted calls until the check answers or `limit` of real time passes.
std::optional<bool> CheckOnce(ConnectivityCheck& check, platform::ScopedRuntime& rt,
                              double limit = 5) {
  std::optional<bool> answer;
  check.Check([&](bool ok) { answer = ok; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (!answer && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The answer waits in the scheduler until this runs; sleeping alone would use up the whole
    // limit.
    rt->scheduler.RunDue();
  }
  return answer;
}

TEST(ConnectivityCheckTest, AnswersByStatusAndFailure) {
  platform::ScopedRuntime rt;
  LoopbackHttpServer ok(200);
  LoopbackHttpServer failing(500);
  struct Case {
    std::string address;
    bool connected;
  };
  const Case cases[] = {
      {ok.Address(), true},
      {failing.Address(), false},
      {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/", false},
      {"file:///etc/hostname", false},  // only web addresses are fetched
  };
  for (const auto& c : cases) {
    CurlConnectivityCheck check(c.address, 2.0);
    EXPECT_EQ(CheckOnce(check, rt), std::optional<bool>(c.connected)) << c.address;
  }
  // Shows that a check sends one request, and that no other case reached this server.
  EXPECT_EQ(ok.requests(), 1);
}

TEST(ConnectivityCheckTest, HangingServerCountsAsNoConnectionAfterTheTimeout) {
  platform::ScopedRuntime rt;
  LoopbackHttpServer silent(0);
  CurlConnectivityCheck check(silent.Address(), 0.3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CheckOnce(check, rt), std::optional<bool>(false));
  // Proves that the answer came from the 0.3 s timeout and not from an early failure; the lower
  // bound leaves 50 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(ConnectivityCheckTest, AnswerAfterTheCheckIsGoneIsDropped) {
  platform::ScopedRuntime rt;
  LoopbackHttpServer silent(0);
  bool called = false;
  {
    // A long timeout: going away ends the request rather than waiting it out.
    CurlConnectivityCheck check(silent.Address(), 30);
    check.Check([&](bool) { called = true; });
    // Gives the request time to get under way, so that the check is destroyed in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // An answer posted before the check went away would run here, which is what the next line rules
  // out.
  rt->scheduler.RunDue();
  EXPECT_FALSE(called);
}

TEST(ConnectivityCheckTest, DefaultAddressFollowsTheServerSetting) {
  setenv("VELMORA_SERVER", "http://127.0.0.1:9999/", 1);
  unsetenv("VELMORA_PROBE_URL");
  // The setting ends in a slash and the result still has a single one before "health".
  EXPECT_EQ(DefaultProbeAddress(), "http://127.0.0.1:9999/health");
  setenv("VELMORA_PROBE_URL", "http://127.0.0.1:1/ping", 1);
  EXPECT_EQ(DefaultProbeAddress(), "http://127.0.0.1:1/ping");
  // The environment belongs to the whole process, so both settings are removed for the tests that
  // follow.
  unsetenv("VELMORA_PROBE_URL");
  unsetenv("VELMORA_SERVER");
}

}  // namespace
