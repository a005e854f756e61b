#include "server/push/Install.h"

#include "platform/Log.h"
#include "server/push/PushEndpoint.h"
#include "server/push/PushRelay.h"

namespace server::push {
namespace {

// The relay and the backend it reports presence to, kept alive by the routes; the relay goes
// first.
struct Push {
  std::shared_ptr<backend::BackendService> backend;
  std::unique_ptr<PushRelay> relay;
};

}  // namespace

void Install(ServiceContext& context, std::shared_ptr<backend::BackendService> backend) {
  auto push = std::make_shared<Push>();
  push->backend = std::move(backend);
  push->relay = std::make_unique<PushRelay>(*push->backend);
  const std::size_t routes = RegisterPush(context.router, *push->backend, *push->relay, push);
  platform::Log::Info("push: " + std::to_string(routes) + " routes and /push");
}

}  // namespace server::push
