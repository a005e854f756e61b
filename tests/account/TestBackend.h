#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/backend/BackendService.h"
#include "server/net/Listener.h"
#include "server/net/Router.h"
#include "server/push/PushEndpoint.h"
#include "server/store/TestStores.h"

namespace account::testing {

// A real velmora backend on a loopback port over a fresh store, which a test may stop and start
// again on the same port (the store and its sessions survive), and whose answers it may lose
// after the work is done, as a network that drops replies would.
class TestBackend {
 public:
  // With a certificate and key (PEM files) the backend speaks only https.
  explicit TestBackend(server::testing::StoreKind kind,
                       server::backend::BackendConfig config = Config(),
                       std::string tlsCertificate = "", std::string tlsKey = "")
      : _store(kind),
        _config(std::move(config)),
        _tlsCertificate(std::move(tlsCertificate)),
        _tlsKey(std::move(tlsKey)) {
    if (!_store.Available()) return;
    _service = std::make_unique<server::backend::BackendService>(*_store.store, _config);
    _relay = std::make_unique<server::push::PushRelay>(*_service);
    Start();
  }
  ~TestBackend() { Stop(); }

  static server::backend::BackendConfig Config() {
    auto c = server::backend::BackendConfig::Defaults();
    c.titleId = "velmora";
    c.titleData = {
        {"photongameversion", "4"},
        {"admobpriority", "1"},
        {"shareurlarray",
         R"([{"androidshareurl":"https://get.example/a","iosshareurl":"https://get.example/i","message":"Get it"}])"},
        {"gameredirectconfigarray", R"([{"android":{"suspended":false}}])"}};
    c.news = {{"Big news", "Body text", 1700000000}};
    return c;
  }

  bool Available() const { return _store.Available(); }
  const server::testing::TestStore& store() const { return _store; }
  server::backend::BackendService& service() { return *_service; }
  server::push::PushRelay& relay() { return *_relay; }
  std::string address() const {
    return (_tlsCertificate.empty() ? "http" : "https") + std::string("://127.0.0.1:") +
           std::to_string(_port);
  }

  void Start() {
    _router = std::make_unique<server::net::Router>();
    for (auto& route : _service->Routes()) {
      _router->Add(
          route.method, route.path,
          [this, path = route.path,
           h = std::move(route.handler)](const server::HttpRequest& request) {
            Count(path);
            server::HttpResponse response = h(request);
            if (loseAnswers.load() && path != "/backend/login") {
              return server::HttpResponse{503, "application/json", R"({"error":"lost"})", {}};
            }
            return response;
          });
    }
    server::push::RegisterPush(*_router, *_service, *_relay);
    server::net::ListenerConfig config;
    config.port = _port;
    config.threads = 2;
    config.tlsCertificateFile = _tlsCertificate;
    config.tlsPrivateKeyFile = _tlsKey;
    _listener = std::make_unique<server::net::Listener>(config, *_router);
    _listener->Start();
    _port = _listener->port();
  }
  void Stop() {
    if (_listener) _listener->Stop();
    _listener.reset();
  }

  // How many requests reached a route (whatever their answer).
  int Calls(const std::string& path) {
    std::lock_guard lock(_mutex);
    return _calls[path];
  }

  std::atomic<bool> loseAnswers{false};

 private:
  void Count(const std::string& path) {
    std::lock_guard lock(_mutex);
    ++_calls[path];
  }

  server::testing::TestStore _store;
  server::backend::BackendConfig _config;
  std::string _tlsCertificate, _tlsKey;
  std::unique_ptr<server::backend::BackendService> _service;
  std::unique_ptr<server::push::PushRelay> _relay;
  std::unique_ptr<server::net::Router> _router;
  std::unique_ptr<server::net::Listener> _listener;
  unsigned short _port = 0;
  std::mutex _mutex;
  std::map<std::string, int> _calls;
};

}  // namespace account::testing
