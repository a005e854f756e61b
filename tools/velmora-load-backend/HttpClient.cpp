/*
 * Sends JSON POST requests over one blocking connection that is kept open between calls. The
 * constructor only splits the address; the first Post connects, and later ones reuse the socket
 * until an error or a reply without keep-alive closes it. An address that couldn't be split leaves
 * the host empty, and each Post then returns 0 without touching the network.
 */
#include "HttpClient.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// A hung server fails the request instead of the whole run.
constexpr int kTimeoutSeconds = 10;

// "http://HOST:PORT[/...]" to host and port; both empty when it isn't that shape.
std::pair<std::string, std::string> HostAndPort(const std::string& base) {
  const std::string scheme = "http://";
  if (base.rfind(scheme, 0) != 0) return {};
  std::string rest = base.substr(scheme.size());
  rest = rest.substr(0, rest.find('/'));
  // The last colon, since a bracketed IPv6 host has colons of its own: "[::1]:8080" gives "[::1]"
  // and "8080", and the brackets come off below because the resolver takes the bare address.
  const auto colon = rest.rfind(':');
  if (colon == std::string::npos || colon + 1 == rest.size()) return {};
  std::string host = rest.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return {host, rest.substr(colon + 1)};
}

}  // namespace

struct HttpClient::Impl {
  asio::io_context io;
  tcp::socket socket{io};
  boost::beast::flat_buffer buffer;
  std::string host, port;

  bool Open() {
    boost::system::error_code ec;
    tcp::resolver resolver(io);
    auto endpoints = resolver.resolve(host, port, ec);
    if (!ec) asio::connect(socket, endpoints, ec);
    if (ec) {
      Close();
      return false;
    }
    socket.set_option(tcp::no_delay(true), ec);
    const timeval timeout{kTimeoutSeconds, 0};
    for (int option : {SO_RCVTIMEO, SO_SNDTIMEO})
      ::setsockopt(socket.native_handle(), SOL_SOCKET, option, &timeout, sizeof timeout);
    return true;
  }
  void Close() {
    boost::system::error_code ignored;
    socket.close(ignored);
    // Bytes left from the old connection would otherwise be parsed as the start of the next reply.
    buffer.clear();
  }
};

HttpClient::HttpClient(const std::string& base) : _impl(std::make_unique<Impl>()) {
  std::tie(_impl->host, _impl->port) = HostAndPort(base);
}

HttpClient::~HttpClient() = default;

int HttpClient::Post(const std::string& path, const std::string& body, const std::string& ticket,
                     std::string& out) {
  Impl& m = *_impl;
  out.clear();
  if (m.host.empty() || (!m.socket.is_open() && !m.Open())) return 0;
  http::request<http::string_body> req{http::verb::post, path, 11};
  req.set(http::field::host, m.host);
  req.set(http::field::content_type, "application/json");
  if (!ticket.empty()) req.set(http::field::authorization, "Bearer " + ticket);
  req.body() = body;
  req.prepare_payload();
  boost::system::error_code ec;
  http::write(m.socket, req, ec);
  http::response<http::string_body> res;
  if (!ec) http::read(m.socket, m.buffer, res, ec);
  // How much of the exchange went through is unknown here, so the connection can't be reused; the
  // next Post opens a new one.
  if (ec) {
    m.Close();
    return 0;
  }
  if (!res.keep_alive()) m.Close();
  out = std::move(res.body());
  return res.result_int();
}
