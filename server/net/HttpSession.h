#pragma once

// The HTTP side of an accepted connection: requests to the router, upgrades to the WebSocket
// endpoints. Internal to the listener.

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

#include "server/net/Shared.h"
#include "server/net/Streams.h"

namespace server::net::detail {

// Starts serving an accepted connection from the remote address, in the clear or over TLS.
void ServePlain(std::shared_ptr<Shared> shared, tcp::socket socket, std::string remote);
void ServeTls(std::shared_ptr<Shared> shared, tcp::socket socket, std::string remote,
              boost::asio::ssl::context& ssl);

}  // namespace server::net::detail
