/*
 * Puts a whole backend together inside this process, each part built on the ones before it: store,
 * service, push relay, routes, listener. The listener starts last, once the routes are registered,
 * and is stopped first on the way out.
 */
#include "LocalBackend.h"

#include "server/backend/BackendService.h"
#include "server/net/Listener.h"
#include "server/net/Router.h"
#include "server/push/PushEndpoint.h"
#include "server/store/Store.h"

// The order of the members matters: they are destroyed from the last to the first, so the listener
// goes before the router it serves and the store goes after the service that uses it.
struct LocalBackend::Parts {
  std::unique_ptr<server::store::Store> store;
  std::unique_ptr<server::backend::BackendService> backend;
  std::unique_ptr<server::push::PushRelay> relay;
  server::net::Router router;
  std::unique_ptr<server::net::Listener> listener;
};

LocalBackend::LocalBackend(const std::string& storePath) : _parts(std::make_unique<Parts>()) {
  auto config = server::backend::BackendConfig::Defaults();
  config.titleId = "velmora";
  config.initialBalance = 1000;
  _parts->store = server::store::OpenStore("sqlite:" + storePath);
  _parts->backend = std::make_unique<server::backend::BackendService>(*_parts->store, config);
  _parts->relay = std::make_unique<server::push::PushRelay>(*_parts->backend);
  server::push::RegisterAll(_parts->router, *_parts->backend, *_parts->relay);
  _parts->listener =
      std::make_unique<server::net::Listener>(server::net::ListenerConfig{}, _parts->router);
  _parts->listener->Start();
}

LocalBackend::~LocalBackend() {
  if (_parts->listener) _parts->listener->Stop();
}

std::string LocalBackend::address() const {
  // The port is asked of the running listener, so the address holds for whichever one it got.
  return "http://127.0.0.1:" + std::to_string(_parts->listener->port());
}

// Goes straight to the store instead of through the routes, because here the caller chooses the
// time.
void LocalBackend::SetLastLogin(const std::string& customId, long long when) {
  (void)_parts->store->Login(customId, false, "", when);
}
