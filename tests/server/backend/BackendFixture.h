#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/backend/BackendService.h"
#include "server/push/PushRelay.h"
#include "server/store/TestStores.h"

namespace server::testing {

struct Reply {
  int status = 0;
  nlohmann::json body;
};

// A backend and push relay over a fresh store with a hand-driven clock, called as functions.
class BackendFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    ts = std::make_unique<TestStore>(GetParam());
    if (!ts->Available()) return;
    backend = std::make_unique<backend::BackendService>(*ts->store, MakeConfig(), [this] { return now.load(); });
    relay = std::make_unique<push::PushRelay>(*backend);
    routes = backend->Routes();
    for (auto& r : relay->Routes()) routes.push_back(std::move(r));
  }
  void TearDown() override {
    relay.reset();
    backend.reset();
    ts.reset();
  }

  virtual backend::BackendConfig MakeConfig() {
    auto c = backend::BackendConfig::Defaults();
    c.titleData = {{"photongameversion", "3"}, {"admobpriority", "1"}};
    c.news = {{"Big news", "Body text", 1700000000}, {"Old news", "Older", 1600000000}};
    return c;
  }

  Reply Raw(const std::string& method, const std::string& path, const std::string& body,
            const std::string& ticket = "") {
    HttpRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    if (!ticket.empty()) r.headers["authorization"] = "Bearer " + ticket;
    auto resp = backend::Dispatch(routes, r);
    Reply out{resp.status, nlohmann::json::parse(resp.body, nullptr, false)};
    return out;
  }
  Reply Call(const std::string& path, const nlohmann::json& body, const std::string& ticket = "") {
    return Raw("POST", path, body.dump(), ticket);
  }
  Reply Get(const std::string& path, const std::string& ticket) { return Raw("GET", path, "", ticket); }

  struct Player {
    std::string id;
    std::string ticket;
  };
  Player Login(const std::string& device, bool create = true) {
    auto r = Call("/backend/login", {{"customId", device}, {"createAccount", create}});
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return {r.body.value("playerId", ""), r.body.value("sessionTicket", "")};
  }

  std::atomic<std::int64_t> now{1'800'000'000};
  std::unique_ptr<TestStore> ts;
  std::unique_ptr<backend::BackendService> backend;
  std::unique_ptr<push::PushRelay> relay;
  std::vector<backend::Route> routes;
};

}  // namespace server::testing
