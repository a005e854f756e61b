#pragma once

// What a WebSocket session reads and writes through: the bare socket, or TLS over it.
// Internal to the listener.

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>

#include <boost/asio/write.hpp>

#include "server/net/Streams.h"

namespace server::net::detail {

template <class Stream>
class WsTransport;

// The bare socket. A sender on any thread may write straight into the kernel's buffer (the
// session serialises those writes); reads land in one buffer per event loop thread, so an
// idle connection holds no read buffer of its own.
template <>
class WsTransport<PlainStream> {
 public:
  static constexpr bool kDirectSend = true;

  explicit WsTransport(PlainStream&& stream) : _socket(stream.release_socket()) {
    boost::system::error_code ignored;
    _socket.non_blocking(true, ignored);
  }

  boost::asio::any_io_executor executor() { return _socket.get_executor(); }

  // What the kernel took at once: -1 (errno EAGAIN) when it took nothing.
  long TrySend(const char* data, std::size_t size) {
    return ::send(_socket.native_handle(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  }

  template <class Buffers, class Handler>
  void AsyncWrite(const Buffers& buffers, Handler&& handler) {
    boost::asio::async_write(_socket, buffers, std::forward<Handler>(handler));
  }

  // handler(error, data, size) with what arrived; data stays valid until the handler returns.
  template <class Handler>
  void AsyncRead(Handler&& handler) {
    _socket.async_wait(tcp::socket::wait_read,
                       [this, h = std::forward<Handler>(handler)](beast::error_code ec) mutable {
                         if (ec) return h(ec, nullptr, 0);
                         auto& buffer = LoopBuffer();
                         const std::size_t n = _socket.read_some(
                             boost::asio::buffer(buffer.data(), buffer.size()), ec);
                         if (ec == boost::asio::error::would_block) return AsyncRead(std::move(h));
                         h(ec, buffer.data(), n);
                       });
  }

  void Close(std::shared_ptr<void>) {
    boost::system::error_code ignored;
    _socket.shutdown(tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
  }

 private:
  static std::array<char, 64 * 1024>& LoopBuffer() {
    thread_local std::array<char, 64 * 1024> buffer;
    return buffer;
  }

  tcp::socket _socket;
};

// TLS: every write goes through the session's event loop, and the connection reads into a
// buffer of its own (the TLS layer may hold bytes the socket no longer shows).
template <>
class WsTransport<TlsStream> {
 public:
  static constexpr bool kDirectSend = false;

  explicit WsTransport(TlsStream&& stream) : _stream(std::move(stream)) {
    beast::get_lowest_layer(_stream).expires_never();
  }

  boost::asio::any_io_executor executor() { return _stream.get_executor(); }

  long TrySend(const char*, std::size_t) {
    errno = EAGAIN;
    return -1;
  }

  template <class Buffers, class Handler>
  void AsyncWrite(const Buffers& buffers, Handler&& handler) {
    boost::asio::async_write(_stream, buffers, std::forward<Handler>(handler));
  }

  template <class Handler>
  void AsyncRead(Handler&& handler) {
    if (!_buffer) _buffer = std::make_unique<std::array<char, 16 * 1024>>();
    _stream.async_read_some(
        boost::asio::buffer(_buffer->data(), _buffer->size()),
        [this, h = std::forward<Handler>(handler)](beast::error_code ec, std::size_t n) mutable {
          h(ec, _buffer->data(), n);
        });
  }

  // The TLS goodbye first, so the peer can tell the end from a cut; keepAlive holds the
  // session until it is said (or a second has passed).
  void Close(std::shared_ptr<void> keepAlive) {
    beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(1));
    _stream.async_shutdown([this, keepAlive = std::move(keepAlive)](beast::error_code) {
      beast::error_code ignored;
      SocketOf(_stream).close(ignored);
    });
  }

 private:
  TlsStream _stream;
  std::unique_ptr<std::array<char, 16 * 1024>> _buffer;
};

}  // namespace server::net::detail
