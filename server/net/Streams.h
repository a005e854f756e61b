#pragma once

// The streams a connection of the listener runs over, and what its sessions share about them.
// Internal to the listener.

#include <chrono>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace server::net::detail {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using Request = http::request<http::string_body>;
using Clock = std::chrono::steady_clock;

inline Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The peer's address as text, "?" once the socket is gone.
inline std::string RemoteOf(const tcp::socket& socket) {
  boost::system::error_code ec;
  auto ep = socket.remote_endpoint(ec);
  return ec ? std::string("?") : ep.address().to_string();
}

inline tcp::socket& SocketOf(PlainStream& s) {
  return s.socket();
}
inline tcp::socket& SocketOf(TlsStream& s) {
  return beast::get_lowest_layer(s).socket();
}

}  // namespace server::net::detail
