#pragma once

// The HTTP and WebSocket sessions of the listener, over plain TCP or TLS. Internal.

#include <memory>
#include <string>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server/net/Shared.h"

namespace server::net::detail {

namespace beast = boost::beast;
namespace http = beast::http;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Starts serving an accepted connection (TLS when ssl is given).
void ServePlain(std::shared_ptr<Shared> shared, boost::asio::ip::tcp::socket socket);
void ServeTls(std::shared_ptr<Shared> shared, boost::asio::ip::tcp::socket socket,
              boost::asio::ssl::context& ssl);

}  // namespace server::net::detail
