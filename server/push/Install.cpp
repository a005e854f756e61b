#include "server/backend/Install.h"

#include <memory>

#include "platform/Log.h"
#include "server/push/PushEndpoint.h"
#include "server/push/PushRelay.h"
#include "server/store/Store.h"

namespace server::backend {
namespace {

// Everything the routes reach, kept alive by the routes themselves.
struct Services {
  std::unique_ptr<store::Store> store;
  std::unique_ptr<BackendService> backend;
  std::unique_ptr<push::PushRelay> relay;
};

std::string StoreText(const StoreAddress& address) {
  return address.kind == StoreAddress::Kind::Sqlite ? "sqlite:" + address.location
                                                    : address.location;
}

}  // namespace

void Install(ServiceContext& context) {
  auto services = std::make_shared<Services>();
  services->store = store::OpenStore(StoreText(context.store));
  BackendConfig config = context.backendConfig.empty() ? BackendConfig::Defaults()
                                                       : BackendConfig::Load(context.backendConfig);
  services->backend = std::make_unique<BackendService>(*services->store, std::move(config));
  services->relay = std::make_unique<push::PushRelay>(*services->backend);

  std::size_t routes =
      push::RegisterAll(context.router, *services->backend, *services->relay, services);
  context.verifier = std::shared_ptr<SessionVerifier>(services, services->backend.get());
  platform::Log::Info(std::string("backend: store ") +
                      (context.store.kind == StoreAddress::Kind::Sqlite
                           ? "sqlite " + context.store.location
                           : "postgresql") +
                      ", " + std::to_string(routes) + " routes and /push");
}

}  // namespace server::backend
