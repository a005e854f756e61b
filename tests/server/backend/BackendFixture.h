/*
 * Gives each backend test a complete server of its own: store, backend service, push relay, router
 * and listener, built in that order and torn down in reverse. Tests send requests over HTTP
 * through Call, Get or Raw and get the status and parsed JSON back. Time stands still until a test
 * changes the shared clock. When the store is unavailable, setup stops early and leaves the later
 * members null, so a test must check the store first.
 */
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/HttpClient.h"
#include "server/backend/BackendService.h"
#include "server/net/Listener.h"
#include "server/net/Router.h"
#include "server/push/PushEndpoint.h"
#include "server/push/PushRelay.h"
#include "server/store/TestStores.h"

namespace server::testing {

// The body is a discarded JSON value when the answer was not valid JSON.
struct Reply {
  int status = 0;
  nlohmann::json body;
};

// A backend and push relay over a fresh store with a hand-driven clock, served on a loopback
// port and called over real HTTP.
class BackendFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The order matters: the backend works on the store, the relay on the backend, and the router is
  // filled before the listener starts to serve it.
  void SetUp() override {
    ts = std::make_unique<TestStore>(GetParam());
    if (!ts->Available()) return;
    // The clock is read anew on each call, so a test's change to it applies to the next request.
    backend = std::make_unique<backend::BackendService>(*ts->store, MakeConfig(),
                                                        [this] { return now.load(); });
    relay = std::make_unique<push::PushRelay>(*backend);
    // A second copy of the route tables, for tests that walk them or dispatch without the
    // listener.
    routes = backend->Routes();
    for (auto& r : relay->Routes()) routes.push_back(std::move(r));
    push::RegisterAll(router, *backend, *relay);
    net::ListenerConfig config;
    config.threads = 4;
    listener = std::make_unique<net::Listener>(config, router);
    listener->Start();
    // Read after the start, when the listener has its actual port.
    base = "http://127.0.0.1:" + std::to_string(listener->port());
  }
  void TearDown() override {
    // Stops serving first, so that no request can reach a relay or backend that is already gone.
    // The listener is null if setup ended early.
    if (listener) listener->Stop();
    listener.reset();
    relay.reset();
    backend.reset();
    ts.reset();
  }

  // Virtual so that a derived fixture can change the settings. SetUp calls it rather than a
  // constructor, so the override is the one that runs.
  virtual backend::BackendConfig MakeConfig() {
    auto c = backend::BackendConfig::Defaults();
    c.titleData = {{"photongameversion", "3"}, {"admobpriority", "1"}};
    c.news = {{"Big news", "Body text", 1700000000}, {"Old news", "Older", 1600000000}};
    return c;
  }

  Reply Raw(const std::string& method, const std::string& path, const std::string& body,
            const std::string& ticket = "") {
    platform::HttpCall call;
    call.method = method;
    call.url = base + path;
    call.body = body;
    call.headers.emplace_back("Content-Type", "application/json");
    if (!ticket.empty()) call.headers.emplace_back("Authorization", "Bearer " + ticket);
    auto result = platform::HttpClient::Perform(call);
    // Any HTTP status counts as an answer, errors included; this fails just when no reply came.
    EXPECT_TRUE(result.Answered()) << path << ": " << result.error;
    return Reply{result.status, nlohmann::json::parse(result.body, nullptr, false)};
  }
  Reply Call(const std::string& path, const nlohmann::json& body, const std::string& ticket = "") {
    return Raw("POST", path, body.dump(), ticket);
  }
  Reply Get(const std::string& path, const std::string& ticket) {
    return Raw("GET", path, "", ticket);
  }

  struct Player {
    std::string id;
    std::string ticket;
  };
  // A failed login is reported but doesn't end the test.
  Player Login(const std::string& device, bool create = true) {
    auto r = Call("/backend/login", {{"customId", device}, {"createAccount", create}});
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return {r.body.value("playerId", ""), r.body.value("sessionTicket", "")};
  }

  // Seconds since the Unix epoch. Atomic because the listener's threads read it while the test
  // changes it.
  std::atomic<std::int64_t> now{1'800'000'000};
  std::unique_ptr<TestStore> ts;
  std::unique_ptr<backend::BackendService> backend;
  std::unique_ptr<push::PushRelay> relay;
  std::vector<backend::Route> routes;
  net::Router router;
  std::unique_ptr<net::Listener> listener;
  std::string base;
};

}  // namespace server::testing
