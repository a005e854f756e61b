#include "server/net/HttpSession.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "platform/Log.h"
#include "server/net/Target.h"
#include "server/net/WsSession.h"

namespace server::net::detail {

namespace {

namespace asio = boost::asio;
namespace websocket = beast::websocket;

// The request as routes see it, taking its body; null when the target is malformed.
std::optional<HttpRequest> ToHttpRequest(Request& req, const std::string& remote) {
  auto target = ParseTarget(std::string_view(req.target().data(), req.target().size()));
  if (!target) return std::nullopt;
  HttpRequest out;
  out.method = std::string(req.method_string());
  out.path = std::move(target->path);
  out.query = std::move(target->query);
  for (const auto& field : req) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.headers[name] = std::string(field.value());
  }
  out.body = std::move(req.body());
  out.remoteAddress = remote;
  return out;
}

http::response<http::string_body> ToBeast(HttpResponse r, unsigned version, bool keepAlive) {
  http::response<http::string_body> res{static_cast<http::status>(r.status), version};
  res.set(http::field::server, "velmora-server");
  res.set(http::field::content_type, r.contentType);
  for (const auto& [name, value] : r.headers) res.set(name, value);
  res.keep_alive(keepAlive);
  res.body() = std::move(r.body);
  res.prepare_payload();
  return res;
}

// The same connection as a socket of another executor; a closed socket when it can't move.
tcp::socket MoveTo(const asio::any_io_executor& executor, tcp::socket& from) {
  tcp::socket to(executor);
  boost::system::error_code ec;
  const auto protocol = from.local_endpoint(ec).protocol();
  if (ec) return to;
  const auto fd = from.release(ec);
  if (ec) return to;
  to.assign(protocol, fd, ec);
  if (ec) ::close(fd);
  return to;
}

template <class Stream>
class HttpSession : public Closable, public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  template <class... Args>
  HttpSession(std::shared_ptr<Shared> shared, std::string remote, Args&&... args)
      : _shared(std::move(shared)),
        _stream(std::forward<Args>(args)...),
        _remote(std::move(remote)),
        _timer(_stream.get_executor()) {}

  ~HttpSession() override {
    if (_id) _shared->Unregister(_id);
  }

  void Run() {
    _id = _shared->Register(this->shared_from_this(), _remote);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      beast::get_lowest_layer(_stream).expires_after(
          Seconds(_shared->limits.handshakeTimeoutSeconds));
      _stream.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (!ec) self->Read();
                              });
    } else {
      Read();
    }
  }

  void Shutdown() override {
    asio::post(_stream.get_executor(), [self = this->shared_from_this()] { self->CloseSocket(); });
  }
  void Abandon() override { CloseSocket(); }

 private:
  void Read() {
    const Limits& l = _shared->limits;
    _parser.emplace();
    _parser->header_limit(static_cast<std::uint32_t>(l.maxHttpHeaderBytes));
    _parser->body_limit(l.maxHttpBodyBytes);
    ExpireAfter(l.headerTimeoutSeconds);
    http::async_read_header(_stream, _buffer, *_parser,
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->OnHeader(ec);
                            });
  }

  // A declared length over the limit fails here, before any of its body is read. A body that
  // came in with its header is parsed at once: a read of it would complete only after another
  // turn of the loop.
  void OnHeader(beast::error_code ec) {
    if (!ec) ParseBuffered(ec);
    if (ec || _parser->is_done()) return OnRead(ec);
    ExpireAfter(_shared->limits.bodyTimeoutSeconds);
    http::async_read(
        _stream, _buffer, *_parser,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void ParseBuffered(beast::error_code& ec) {
    while (_buffer.size() > 0 && !_parser->is_done()) {
      const std::size_t used = _parser->put(_buffer.data(), ec);
      _buffer.consume(used);
      if (ec == http::error::need_more) ec = {};
      if (ec || used == 0) return;
    }
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
      return Reply(JsonError(413, "request too large"), 11, false);
    }
    if (ec) return CloseSocket();
    Request req = _parser->release();
    auto request = ToHttpRequest(req, _remote);
    if (!request) return Reply(JsonError(400, "bad request target"), req.version(), false);
    if (websocket::is_upgrade(req)) return Upgrade(req, std::move(*request));
    if (_shared->stopping) return Reply(JsonError(503, "server stopping"), req.version(), false);
    OnWorker(
        [self = this->shared_from_this(), request = std::move(*request)] {
          return self->_shared->router.Handle(request);
        },
        [self = this->shared_from_this(), version = req.version(), keepAlive = req.keep_alive()](
            HttpResponse response) { self->Reply(std::move(response), version, keepAlive); });
  }

  // Routes and upgrade checks may block on the store. A plain connection lives on an HTTP
  // loop, which is there to wait for them, and runs them in place: a request then crosses no
  // thread. A TLS connection lives on an event loop, so it hands work to a worker and takes
  // the result back.
  static constexpr bool kInPlace = std::is_same_v<Stream, PlainStream>;

  template <class Work, class Done>
  void OnWorker(Work work, Done done) {
    if constexpr (kInPlace) {
      done(work());
    } else {
      asio::post(_shared->work, [work = std::move(work), done = std::move(done),
                                 loop = _stream.get_executor()]() mutable {
        asio::post(
            loop, [result = work(), done = std::move(done)]() mutable { done(std::move(result)); });
      });
    }
  }

  void Upgrade(const Request& req, HttpRequest request) {
    const WebSocketEndpoint* endpoint = _shared->router.FindWebSocket(request.path);
    if (!endpoint) return Reply(JsonError(404, "not found"), req.version(), false);
    auto answer = UpgradeAnswer(req);
    if (!answer) return Reply(JsonError(400, "not a WebSocket upgrade"), req.version(), false);
    auto checked = std::make_shared<HttpRequest>(std::move(request));
    OnWorker(
        [endpoint, checked]() -> std::optional<HttpResponse> {
          if (!endpoint->check) return std::nullopt;
          try {
            return endpoint->check(*checked);
          } catch (const std::exception& e) {
            platform::Log::Error(std::string("ws: upgrade check failed: ") + e.what());
            return JsonError(500, "internal error");
          }
        },
        [self = this->shared_from_this(), endpoint, checked, answer = std::move(*answer),
         version = req.version()](std::optional<HttpResponse> refusal) mutable {
          if (refusal) return self->Reply(*refusal, version, false);
          self->Accept(*endpoint, std::move(*checked), std::move(answer));
        });
  }

  void Accept(const WebSocketEndpoint& endpoint, HttpRequest request, std::string answer) {
    if (_id) {
      _shared->Unregister(_id);
      _id = 0;
    }
    const auto rest = _buffer.cdata();
    std::string pending(static_cast<const char*>(rest.data()), rest.size());
    if constexpr (kInPlace) {
      // A WebSocket lives on an event loop, with the other connections of its thread.
      auto loop = _shared->nextLoop();
      tcp::socket socket = _stream.release_socket();
      asio::post(loop, [shared = _shared, stream = PlainStream(MoveTo(loop, socket)),
                        remote = _remote, pending = std::move(pending), answer = std::move(answer),
                        &endpoint, request = std::move(request)]() mutable {
        ServeWebSocket(shared, std::move(stream), std::move(remote), std::move(pending),
                       std::move(answer), endpoint, std::move(request));
      });
    } else {
      ServeWebSocket(_shared, std::move(_stream), _remote, std::move(pending), std::move(answer),
                     endpoint, std::move(request));
    }
  }

  void Reply(HttpResponse response, unsigned version, bool keepAlive) {
    auto out = std::make_shared<Outgoing>(ToBeast(std::move(response), version, keepAlive));
    if constexpr (kInPlace) {
      // An answer that fits the socket's buffer is written here and the next request read at
      // once, without a turn of the loop in between.
      beast::error_code ec;
      tcp::socket& socket = SocketOf(_stream);
      if (!socket.non_blocking()) socket.non_blocking(true, ec);
      if (!ec) http::write(socket, out->serializer, ec);
      if (ec != asio::error::would_block) return AfterReply(ec, keepAlive);
    }
    // The peer has a body's time to take what the socket couldn't.
    ExpireAfter(_shared->limits.bodyTimeoutSeconds);
    http::async_write(_stream, out->serializer,
                      [self = this->shared_from_this(), out, keepAlive](
                          beast::error_code ec, std::size_t) { self->AfterReply(ec, keepAlive); });
  }

  void AfterReply(beast::error_code ec, bool keepAlive) {
    if (ec || _shared->stopping) return CloseSocket();
    if (!keepAlive) return Linger();
    Read();
  }

  // The peer may still be sending, a refused body for one. Closing on its unread bytes would
  // reset the connection, and the peer could lose the answer or fail its send before reading
  // it. So the answer ends our side, and what still comes is dropped until the peer closes or
  // the time is up.
  void Linger() {
    beast::error_code ec;
    SocketOf(_stream).shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return CloseSocket();
    ExpireAfter(_shared->limits.lingerSeconds);
    Drain();
  }

  // The time the peer has for what is awaited now. A plain connection keeps one timer for its
  // life, and a new deadline only moves a time point: the timer, firing early, waits on for
  // the rest. A timer re-armed and cancelled for every request costs two system calls and a
  // handler each time.
  void ExpireAfter(double seconds) {
    if constexpr (kInPlace) {
      _deadline = Clock::now() + Seconds(seconds);
      if (!_watching || _deadline < _armedFor) Watch();
    } else {
      beast::get_lowest_layer(_stream).expires_after(Seconds(seconds));
    }
  }

  // Re-arming cancels the wait before: its handler then returns, leaving the new one to watch.
  void Watch() {
    _watching = true;
    _armedFor = _deadline;
    _timer.expires_at(_deadline);
    _timer.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (!self || ec) return;
      self->_watching = false;
      if (Clock::now() < self->_deadline) return self->Watch();
      self->CloseSocket();
    });
  }

  void Drain() {
    _buffer.clear();
    beast::get_lowest_layer(_stream).async_read_some(
        _buffer.prepare(16 * 1024),
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
          if (ec) return self->CloseSocket();
          self->Drain();
        });
  }

  // An answer and how much of it went out, kept together while the socket takes it.
  struct Outgoing {
    explicit Outgoing(http::response<http::string_body> r)
        : response(std::move(r)), serializer(response) {}
    http::response<http::string_body> response;
    http::response_serializer<http::string_body> serializer;
  };

  void CloseSocket() {
    beast::error_code ec;
    SocketOf(_stream).shutdown(tcp::socket::shutdown_both, ec);
    SocketOf(_stream).close(ec);
  }

  std::shared_ptr<Shared> _shared;
  Stream _stream;
  std::string _remote;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  std::uint64_t _id = 0;
  asio::steady_timer _timer;  // plain connections only: see ExpireAfter
  Clock::time_point _deadline = Clock::time_point::max(), _armedFor = Clock::time_point::max();
  bool _watching = false;
};

}  // namespace

void ServePlain(std::shared_ptr<Shared> shared, tcp::socket socket, std::string remote) {
  std::make_shared<HttpSession<PlainStream>>(std::move(shared), std::move(remote),
                                             std::move(socket))
      ->Run();
}

void ServeTls(std::shared_ptr<Shared> shared, tcp::socket socket, std::string remote,
              asio::ssl::context& ssl) {
  std::make_shared<HttpSession<TlsStream>>(std::move(shared), std::move(remote), std::move(socket),
                                           ssl)
      ->Run();
}

}  // namespace server::net::detail
