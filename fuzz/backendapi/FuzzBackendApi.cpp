// Feeds arbitrary bodies to every backend and push route of a server over an in-memory store:
// each must answer with JSON and a status below 500, never crash. The first byte picks the
// route (and whether the ticket is sent); the rest is the body.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/backend/BackendService.h"
#include "server/push/PushRelay.h"
#include "server/store/Store.h"

namespace {

struct World {
  World() {
    store = server::store::OpenStore("sqlite::memory:");
    auto config = server::backend::BackendConfig::Defaults();
    config.pushPerMinute = 1 << 30;
    backend = std::make_unique<server::backend::BackendService>(
        *store, config, [] { return std::int64_t{1800000000}; });
    relay = std::make_unique<server::push::PushRelay>(*backend);
    routes = backend->Routes();
    for (auto& r : relay->Routes()) routes.push_back(std::move(r));
    server::HttpRequest login;
    login.method = "POST";
    login.path = "/backend/login";
    login.body = R"({"customId": "fuzz", "createAccount": true})";
    ticket = nlohmann::json::parse(server::backend::Dispatch(routes, login).body)["sessionTicket"];
    login.body = R"({"customId": "fuzz-friend", "createAccount": true})";
    server::backend::Dispatch(routes, login);
  }
  std::unique_ptr<server::store::Store> store;
  std::unique_ptr<server::backend::BackendService> backend;
  std::unique_ptr<server::push::PushRelay> relay;
  std::vector<server::backend::Route> routes;
  std::string ticket;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  const auto& route = world.routes[data[0] % world.routes.size()];
  server::HttpRequest request;
  request.method = route.method;
  request.path = route.path;
  request.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 0x80) == 0) request.headers["authorization"] = "Bearer " + world.ticket;
  auto response = server::backend::Dispatch(world.routes, request);
  if (response.status >= 500 || !nlohmann::json::accept(response.body)) std::abort();
  return 0;
}
