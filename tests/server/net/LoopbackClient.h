#pragma once

// Blocking loopback clients for the server tests: one HTTP request, or one WebSocket.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace testnet {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

struct Reply {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
};

inline Reply HttpCall(unsigned short port, http::verb verb, const std::string& target,
                      const std::string& body = {},
                      std::map<std::string, std::string> headers = {}) {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(5));
  stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req{verb, target, 11};
  req.set(http::field::host, "127.0.0.1");
  for (auto& [k, v] : headers) req.set(k, v);
  req.body() = body;
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(stream, buffer, res);
  Reply out{static_cast<int>(res.result_int()), res.body(), {}};
  for (auto& f : res) out.headers[std::string(f.name_string())] = std::string(f.value());
  return out;
}

// A WebSocket client with a read timeout, so a failing test can't hang.
class WsClient {
 public:
  // Throws beast::system_error when the upgrade is refused.
  WsClient(unsigned short port, const std::string& target,
           std::map<std::string, std::string> headers = {})
      : _ws(_io) {
    beast::get_lowest_layer(_ws).expires_after(std::chrono::seconds(5));
    beast::get_lowest_layer(_ws).connect(
        tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    _ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& req) {
      for (auto& [k, v] : headers) req.set(k, v);
    }));
    _ws.handshake("127.0.0.1", target);
    beast::get_lowest_layer(_ws).expires_never();
    _ws.binary(true);
  }

  void Send(const std::string& payload) { _ws.write(boost::asio::buffer(payload)); }

  // The next message, or null when the connection closed or nothing came within the timeout.
  std::optional<std::string> Receive(double seconds = 5) {
    beast::flat_buffer buffer;
    beast::error_code ec;
    bool done = false;
    _ws.async_read(buffer, [&](beast::error_code e, std::size_t) {
      ec = e;
      done = true;
    });
    _io.restart();
    _io.run_for(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds)));
    if (!done) {
      beast::get_lowest_layer(_ws).socket().close();
      _io.restart();
      _io.run();
      return std::nullopt;
    }
    if (ec) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
  }

  websocket::close_reason reason() const { return _ws.reason(); }
  // Closes the socket without a close frame, as a killed process would.
  void Kill() {
    beast::error_code ec;
    beast::get_lowest_layer(_ws).socket().close(ec);
  }

 private:
  boost::asio::io_context _io;
  websocket::stream<beast::tcp_stream> _ws;
};

// A bare TCP connection, for what well-behaved clients never send. It may connect from another
// loopback address (127.0.0.2 ...), which the server sees as another client.
class RawClient {
 public:
  explicit RawClient(unsigned short port, const std::string& from = "127.0.0.1") : _socket(_io) {
    _socket.open(tcp::v4());
    _socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
    _socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  }
  // A server that closed early may refuse the rest: false then, and what it answered counts.
  bool Write(const std::string& bytes) {
    beast::error_code ec;
    boost::asio::write(_socket, boost::asio::buffer(bytes), ec);
    return !ec;
  }

  struct Read {
    std::string bytes;
    bool closed = false;  // the server ended the connection
  };
  // What arrives within the time, until the server closes.
  Read ReadFor(double seconds) {
    Read out;
    char buf[4096];
    std::function<void()> next = [&] {
      _socket.async_read_some(boost::asio::buffer(buf), [&](beast::error_code ec, std::size_t n) {
        out.bytes.append(buf, n);
        if (ec) {
          // The read cancelled at the end of the time is not the server's doing.
          out.closed = ec != boost::asio::error::operation_aborted;
          return;
        }
        next();
      });
    };
    next();
    _io.restart();
    _io.run_for(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds)));
    beast::error_code ignored;
    _socket.cancel(ignored);
    _io.restart();
    _io.run();
    return out;
  }

 private:
  boost::asio::io_context _io;
  tcp::socket _socket;
};

}  // namespace testnet
