/*
 * Assembles the server process: the backend, push and room services and a health route are put on
 * one router, and a listener is then built over it. The constructor's order matters, because the
 * backend supplies the ticket verifier that the rooms are given, and a development verifier has to
 * be joined to it in between. Start and Stop act only on the listener.
 */
#include "server/app/Wiring.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "server/backend/Install.h"
#include "server/net/DevTickets.h"
#include "server/net/ServiceContext.h"
#include "server/push/Install.h"
#include "server/rooms/Install.h"

namespace server::app {

namespace {
// Accepts a ticket that any of its verifiers accepts (backend logins and, in tests, dev tickets).
class EitherVerifier : public SessionVerifier {
 public:
  EitherVerifier(std::shared_ptr<SessionVerifier> a, std::shared_ptr<SessionVerifier> b)
      : _a(std::move(a)), _b(std::move(b)) {}
  // The second verifier is asked only when the first finds nothing, so the first one's player id
  // wins.
  std::optional<std::string> Verify(const std::string& ticket) override {
    if (auto id = _a->Verify(ticket)) return id;
    return _b->Verify(ticket);
  }

 private:
  std::shared_ptr<SessionVerifier> _a, _b;
};
}  // namespace

// Keeps the service types out of the header. The devTickets pointer stays null unless that option
// is on.
struct Wiring::Services {
  std::shared_ptr<net::DevTickets> devTickets;
  std::shared_ptr<rooms::RoomService> rooms;
};

Wiring::Wiring(const ServerOptions& options)
    : _options(options), _services(std::make_unique<Services>()) {
  // The address is passed as a function because the listener does not exist yet and its port may
  // be asked for later. Capturing this holds up because a Wiring can be neither copied nor moved.
  ServiceContext context{_router, _options.store, nullptr, _options.backendConfig,
                         [this] { return PublicAddress(); }};
  // The backend installs the ticket verifier that the rooms check.
  push::Install(context, backend::Install(context));
  if (_options.devTickets) {
    platform::Log::Warning(
        "velmora-server: --dev-tickets is on: anyone can get a ticket for any player");
    _services->devTickets = std::make_shared<net::DevTickets>();
    _services->devTickets->Register(_router);
    // Must come before rooms::Install, which gets its verifier from this context. The old verifier
    // is read before the assignment and becomes the first of the pair.
    context.verifier = std::make_shared<EitherVerifier>(context.verifier, _services->devTickets);
  }
  const std::string& listen = _options.listener.address;
  if (_options.store.kind == StoreAddress::Kind::Postgres && _options.publicAddress.empty() &&
      (listen == "0.0.0.0" || listen == "::")) {
    // Other nodes send clients to this address: a wildcard reaches nobody.
    platform::Log::Warning(
        "velmora-server: set --public-address: other nodes would send "
        "clients to " +
        PublicAddress());
  }
  _services->rooms = rooms::Install(context, _options.rooms);
  // Answers from fixed data without asking the store, so it shows that requests are served, not
  // that the database is up.
  _router.Get("/health", [](const HttpRequest&) {
    HttpResponse r;
    r.body = nlohmann::json{{"status", "ok"}}.dump();
    return r;
  });
  _listener = std::make_unique<net::Listener>(_options.listener, _router);
}

std::string Wiring::PublicAddress() const {
  if (!_options.publicAddress.empty()) return _options.publicAddress;
  const auto& l = _options.listener;
  const bool v6 = l.address.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + l.address + "]" : l.address;
  const std::string scheme = l.tlsCertificateFile.empty() ? "ws://" : "wss://";
  return scheme + host + ":" + std::to_string(_listener ? _listener->port() : l.port);
}

// Defined here, where Services is complete, as its unique_ptr needs. After main's own Stop this
// calls the listener's Stop a second time.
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
