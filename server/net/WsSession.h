#pragma once

// The WebSocket side of a connection, once its HTTP session has agreed to the upgrade.
// Internal to the listener.

#include <memory>
#include <optional>
#include <string>

#include "server/net/Shared.h"
#include "server/net/Streams.h"

namespace server::net::detail {

// Writes the handshake's answer, opens the endpoint's handler and serves it on the stream until
// either side closes. pending: bytes that came after the upgrade request. Defined for
// PlainStream and TlsStream; runs on the stream's event loop.
template <class Stream>
void ServeWebSocket(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote,
                    std::string pending, std::string answer, const WebSocketEndpoint& endpoint,
                    HttpRequest request);

// The 101 answer to a WebSocket upgrade, or nothing when the request isn't a valid one.
std::optional<std::string> UpgradeAnswer(const Request& upgrade);

}  // namespace server::net::detail
