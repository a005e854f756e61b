/*
 * Lets a client open /push when its session ticket names a player, and ties that connection to the
 * relay. The endpoint's check refuses a request without a valid ticket; its open callback looks
 * the player up again, attaches a send callback to the relay and returns a handler that detaches
 * it on close. The callbacks hold the backend and relay by reference, so both must outlive the
 * router's use of them.
 */
#include "server/push/PushEndpoint.h"

#include "server/backend/ApiError.h"
#include "server/backend/Install.h"

namespace server::push {
namespace {

// A ticket in the query decides alone: if it fails, the Authorization header isn't tried. An
// ApiError from the header path becomes an empty result, so callers have one way to see a refusal.
std::optional<std::string> TicketPlayer(backend::BackendService& backend,
                                        const HttpRequest& request) {
  auto ticket = request.query.find("ticket");
  if (ticket != request.query.end()) return backend.Verify(ticket->second);
  try {
    return backend.Authenticate(request);
  } catch (const backend::ApiError&) {
    return std::nullopt;
  }
}

class PushConnection : public net::WebSocketHandler {
 public:
  PushConnection(PushRelay& relay, std::uint64_t id) : _relay(relay), _id(id) {}
  void OnMessage(std::string_view, bool) override {}
  // The id is the one Attach returned; without this call the relay would go on counting the player
  // as connected.
  void OnClose() override { _relay.Detach(_id); }

 private:
  PushRelay& _relay;
  std::uint64_t _id;
};

}  // namespace

net::WebSocketEndpoint MakePushEndpoint(backend::BackendService& backend, PushRelay& relay) {
  net::WebSocketEndpoint endpoint;
  endpoint.check = [&backend](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (TicketPlayer(backend, request)) return std::nullopt;
    return backend::ErrorResponse(401, backend::ErrorCode::NotAuthenticated,
                                  "a valid session ticket is required");
  };
  endpoint.open = [&backend, &relay](
                      std::shared_ptr<net::WebSocketConnection> conn,
                      const HttpRequest& request) -> std::shared_ptr<net::WebSocketHandler> {
    // The ticket is looked up afresh, as it may have stopped being valid since the check; a null
    // handler then leaves nothing attached.
    auto player = TicketPlayer(backend, request);
    if (!player) return nullptr;
    // The relay keeps the callback until Detach, so a strong pointer here would keep the
    // connection alive from inside the relay.
    std::weak_ptr<net::WebSocketConnection> weak = conn;
    auto id = relay.Attach(*player, [weak](const std::string& text) {
      if (auto c = weak.lock()) c->Send(text, false);
    });
    return std::make_shared<PushConnection>(relay, id);
  };
  return endpoint;
}

std::size_t RegisterPush(net::Router& router, backend::BackendService& backend, PushRelay& relay,
                         std::shared_ptr<void> keepAlive) {
  auto routes = relay.Routes();
  // Read before the move below, which leaves the vector's size unspecified. The /push endpoint
  // isn't part of the count.
  const std::size_t count = routes.size();
  backend::AddRoutes(router, std::move(routes), keepAlive);
  router.AddWebSocket("/push", MakePushEndpoint(backend, relay));
  return count;
}

std::size_t RegisterAll(net::Router& router, backend::BackendService& backend, PushRelay& relay,
                        std::shared_ptr<void> keepAlive) {
  auto routes = backend.Routes();
  const std::size_t count = routes.size();
  backend::AddRoutes(router, std::move(routes), keepAlive);
  return count + RegisterPush(router, backend, relay, std::move(keepAlive));
}

}  // namespace server::push
