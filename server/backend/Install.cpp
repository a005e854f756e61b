/*
 * Opens the store, builds the service over it and puts the routes and the ticket verifier into the
 * server's context. Handlers and verifier share ownership of one Backend, so store and service
 * live until the last of them is gone.
 */
#include "server/backend/Install.h"

#include "platform/Log.h"
#include "server/store/Store.h"

namespace server::backend {
namespace {

// The store and the service over it, kept alive by the routes themselves.
struct Backend {
  // Declared before service so that it is destroyed after it; the service holds a reference to the
  // store.
  std::unique_ptr<store::Store> store;
  std::unique_ptr<BackendService> service;
};

std::string StoreText(const StoreAddress& address) {
  return address.kind == StoreAddress::Kind::Sqlite ? "sqlite:" + address.location
                                                    : address.location;
}

}  // namespace

void AddRoutes(net::Router& router, std::vector<Route> routes, std::shared_ptr<void> keepAlive) {
  for (auto& r : routes) {
    router.Add(r.method, r.path,
               [keepAlive, h = std::move(r.handler)](const HttpRequest& req) { return h(req); });
  }
}

std::shared_ptr<BackendService> Install(ServiceContext& context) {
  auto backend = std::make_shared<Backend>();
  backend->store = store::OpenStore(StoreText(context.store), "", context.store.connections);
  BackendConfig config = context.backendConfig.empty() ? BackendConfig::Defaults()
                                                       : BackendConfig::Load(context.backendConfig);
  backend->service = std::make_unique<BackendService>(*backend->store, std::move(config));
  // Points at the service but shares the count of the whole Backend, so holding the service also
  // holds its store.
  std::shared_ptr<BackendService> service(backend, backend->service.get());

  auto routes = service->Routes();
  // Taken now because the move below gives the routes away.
  const std::size_t count = routes.size();
  AddRoutes(context.router, std::move(routes), service);
  context.verifier = service;
  // A PostgreSQL location can carry a password, so only the kind is logged.
  platform::Log::Info(std::string("backend: store ") +
                      (context.store.kind == StoreAddress::Kind::Sqlite
                           ? "sqlite " + context.store.location
                           : "postgresql") +
                      ", " + std::to_string(count) + " routes");
  return service;
}

}  // namespace server::backend
