#pragma once

// The WebSocket side of a connection, once its HTTP session has agreed to the upgrade.
// Internal to the listener.

#include <memory>
#include <string>

#include "server/net/Shared.h"
#include "server/net/Streams.h"

namespace server::net::detail {

// Answers the upgrade request and serves the endpoint on the stream until either side closes.
// Defined for PlainStream and TlsStream.
template <class Stream>
void ServeWebSocket(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote,
                    Request upgrade, const WebSocketEndpoint& endpoint, HttpRequest request);

}  // namespace server::net::detail
