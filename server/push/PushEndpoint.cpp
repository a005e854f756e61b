#include "server/push/PushEndpoint.h"

#include "server/backend/ApiError.h"

namespace server::push {
namespace {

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
    auto player = TicketPlayer(backend, request);
    if (!player) return nullptr;
    std::weak_ptr<net::WebSocketConnection> weak = conn;
    auto id = relay.Attach(*player, [weak](const std::string& text) {
      if (auto c = weak.lock()) c->Send(text, false);
    });
    return std::make_shared<PushConnection>(relay, id);
  };
  return endpoint;
}

std::size_t RegisterAll(net::Router& router, backend::BackendService& backend, PushRelay& relay,
                        std::shared_ptr<void> keepAlive) {
  auto routes = backend.Routes();
  for (auto& r : relay.Routes()) routes.push_back(std::move(r));
  for (auto& r : routes) {
    router.Add(r.method, r.path,
               [keepAlive, h = std::move(r.handler)](const HttpRequest& req) { return h(req); });
  }
  router.AddWebSocket("/push", MakePushEndpoint(backend, relay));
  return routes.size();
}

}  // namespace server::push
