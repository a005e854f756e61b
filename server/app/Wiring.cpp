#include "server/app/Wiring.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "server/net/DevTickets.h"
#include "server/net/ServiceContext.h"

#ifdef VELMORA_HAVE_BACKEND
#include "server/backend/Install.h"
#endif
#ifdef VELMORA_HAVE_ROOMS
#include "server/rooms/RoomService.h"
#endif

namespace server::app {

namespace {
// Accepts a ticket that any of its verifiers accepts (backend logins and, in tests, dev tickets).
class EitherVerifier : public SessionVerifier {
 public:
  EitherVerifier(std::shared_ptr<SessionVerifier> a, std::shared_ptr<SessionVerifier> b)
      : _a(std::move(a)), _b(std::move(b)) {}
  std::optional<std::string> Verify(const std::string& ticket) override {
    if (auto id = _a->Verify(ticket)) return id;
    return _b->Verify(ticket);
  }

 private:
  std::shared_ptr<SessionVerifier> _a, _b;
};
}  // namespace

struct Wiring::Services {
  std::shared_ptr<SessionVerifier> verifier;
  std::shared_ptr<net::DevTickets> devTickets;
#ifdef VELMORA_HAVE_ROOMS
  std::unique_ptr<rooms::RoomService> rooms;
#endif
};

Wiring::Wiring(const ServerOptions& options)
    : _options(options), _services(std::make_unique<Services>()) {
  ServiceContext context{_router, _options.store, nullptr, _options.backendConfig};
#ifdef VELMORA_HAVE_BACKEND
  // The backend adds its HTTP routes and the push endpoint, and installs the ticket verifier.
  backend::Install(context);
#endif
  _services->verifier = context.verifier;
  if (_options.devTickets) {
    platform::Log::Warning(
        "velmora-server: --dev-tickets is on: anyone can get a ticket for any player");
    _services->devTickets = std::make_shared<net::DevTickets>();
    _services->devTickets->Register(_router);
    _services->verifier =
        _services->verifier
            ? std::make_shared<EitherVerifier>(_services->verifier, _services->devTickets)
            : std::shared_ptr<SessionVerifier>(_services->devTickets);
  }
  if (!_services->verifier) {
    platform::Log::Warning(
        "velmora-server: no ticket verifier: room and push connections are refused");
  }
#ifdef VELMORA_HAVE_ROOMS
  rooms::RoomConfig roomConfig;
  roomConfig.maxRooms = _options.maxRooms;
  _services->rooms = std::make_unique<rooms::RoomService>(roomConfig, _services->verifier);
  _services->rooms->Register(_router);
#endif
  _router.Get("/health", [](const HttpRequest&) {
    HttpResponse r;
    r.body = nlohmann::json{{"status", "ok"}}.dump();
    return r;
  });
  _listener = std::make_unique<net::Listener>(_options.listener, _router);
}

Wiring::~Wiring() {
  Stop();
}

void Wiring::Start() {
  _listener->Start();
  platform::Log::Info("velmora-server: listening on " + _options.listener.address + ":" +
                      std::to_string(_listener->port()) +
                      (_options.listener.tlsCertificateFile.empty() ? "" : " (TLS)"));
}

void Wiring::Stop() {
  if (_listener) _listener->Stop();
}

}  // namespace server::app
