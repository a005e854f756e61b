/*
 * Runs each accepted socket as a chain of asynchronous steps. An HttpSession reads a request,
 * answers it through the router and reads the next; on a WebSocket upgrade it moves its stream
 * into a WsSession, which then reads messages and writes a queue side by side. A session lives as
 * long as a pending callback or another owner holds it, and is registered with Shared so that a
 * stop can reach it. Most session state has no lock: it relies on the stream's executor running
 * one handler at a time.
 */
#include "server/net/Sessions.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

#include "platform/Log.h"
#include "server/net/Target.h"

namespace server::net::detail {

namespace {

namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;
using Clock = std::chrono::steady_clock;

// Keeps fractions: 2.5 becomes 2500 ms.
std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Gives "?" when the peer can't be read, for instance because it has already disconnected.
std::string RemoteOf(const tcp::socket& socket) {
  boost::system::error_code ec;
  auto ep = socket.remote_endpoint(ec);
  return ec ? std::string("?") : ep.address().to_string();
}

// The request as routes see it; null when the target is malformed.
std::optional<HttpRequest> ToHttpRequest(const Request& req, const std::string& remote) {
  auto target = ParseTarget(std::string_view(req.target().data(), req.target().size()));
  if (!target) return std::nullopt;
  HttpRequest out;
  out.method = std::string(req.method_string());
  out.path = std::move(target->path);
  out.query = std::move(target->query);
  for (const auto& field : req) {
    std::string name(field.name_string());
    // Routes can then look a header up in one spelling. A repeated header keeps its last value.
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.headers[name] = std::string(field.value());
  }
  out.body = req.body();
  out.remoteAddress = remote;
  return out;
}

http::response<http::string_body> ToBeast(const HttpResponse& r, unsigned version, bool keepAlive) {
  http::response<http::string_body> res{static_cast<http::status>(r.status), version};
  res.set(http::field::server, "velmora-server");
  res.set(http::field::content_type, r.contentType);
  // Set after the defaults, so a route's own headers replace them.
  for (const auto& [name, value] : r.headers) res.set(name, value);
  res.keep_alive(keepAlive);
  res.body() = r.body;
  // Must follow the body: it derives Content-Length from it.
  res.prepare_payload();
  return res;
}

tcp::socket& SocketOf(PlainStream& s) {
  return s.socket();
}
tcp::socket& SocketOf(TlsStream& s) {
  return beast::get_lowest_layer(s).socket();
}

// Tokens refill at the sustained rate up to the burst; a message costs one.
class RateGate {
 public:
  // Starts full. A burst below 1 is raised to 1, or no message could ever pass.
  RateGate(double rate, double burst)
      : _rate(rate), _burst(std::max(1.0, burst)), _tokens(_burst) {}
  bool Take() {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    // With rate 2 and burst 4, four messages pass at once and a fifth is refused; half a second
    // later 0.5 * 2 = 1 token lets one more through.
    _tokens = std::min(_burst, _tokens + elapsed * _rate);
    if (_tokens < 1) return false;
    _tokens -= 1;
    return true;
  }

 private:
  double _rate, _burst, _tokens;
  Clock::time_point _last = Clock::now();
};

// One WebSocket connection. Send and Close may come from other threads and only post work; the
// handshake, the read loop, the write queue and the close run on the stream's executor.
template <class Stream>
class WsSession : public WebSocketConnection,
                  public Closable,
                  public std::enable_shared_from_this<WsSession<Stream>> {
 public:
  WsSession(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote)
      : _shared(std::move(shared)),
        _ws(std::move(stream)),
        _remote(std::move(remote)),
        _gate(_shared->limits.messagesPerSecond, _shared->limits.messageBurst) {}

  // Covers a close started by OnAccept: no read loop follows it to reach Finish.
  ~WsSession() override {
    if (_id) _shared->Unregister(_id);
  }

  void Run(Request req, const WebSocketEndpoint& endpoint, HttpRequest request) {
    // Points into the router, which must outlive the session.
    _endpoint = &endpoint;
    _request = std::move(request);
    // Needs shared_from_this, so it can't be done in the constructor.
    _id = _shared->Register(this->shared_from_this());
    const Limits& l = _shared->limits;
    // The HTTP deadline set before the upgrade would otherwise still cut the connection; the
    // WebSocket timeouts below take over.
    beast::get_lowest_layer(_ws).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = Seconds(l.handshakeTimeoutSeconds);
    timeout.idle_timeout = Seconds(l.idleTimeoutSeconds);
    // Pings keep a quiet peer connected as long as it answers.
    timeout.keep_alive_pings = true;
    _ws.set_option(timeout);
    _ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "velmora-server"); }));
    _ws.read_message_max(l.maxMessageBytes);
    _ws.auto_fragment(false);
    auto self = this->shared_from_this();
    auto held = std::make_shared<Request>(std::move(req));
    _ws.async_accept(*held, [self, held](beast::error_code ec) { self->OnAccept(ec); });
  }

  // True means accepted for sending, not delivered. After a false the payload is not sent.
  bool Send(std::string payload, bool binary) override {
    if (_closed.load()) return false;
    const std::size_t size = payload.size();
    // Bytes count from here, before the post runs, so a fast sender can't outrun the limit.
    // fetch_add returns the old total, hence the second + size: with 900 queued and a limit of
    // 1000, 200 more make 1100 and drop the connection.
    if (_queuedBytes.fetch_add(size) + size > _shared->limits.maxQueuedBytes) {
      platform::Log::Warning("ws: dropping " + _remote + ": outgoing queue full");
      Drop();
      return false;
    }
    asio::post(_ws.get_executor(), [self = this->shared_from_this(), p = std::move(payload),
                                    binary]() mutable { self->Enqueue(std::move(p), binary); });
    return true;
  }

  void Close(CloseCode code, std::string reason) override {
    asio::post(_ws.get_executor(),
               [self = this->shared_from_this(), code, r = std::move(reason)]() mutable {
                 self->BeginClose(code, std::move(r));
               });
  }

  // OnClose still sees the real id; Finish sets it to zero afterwards.
  std::uint64_t id() const override { return _id; }
  const std::string& remoteAddress() const override { return _remote; }

  void Shutdown() override { Close(CloseCode::GoingAway, "server stopping"); }
  // Runs on the caller's thread instead of posting, so the loops must have stopped: a posted step
  // would not run, and a running one would race with this.
  void Abandon() override {
    beast::error_code ec;
    SocketOf(beast::get_lowest_layer(_ws)).close(ec);
    Finish();
  }

 private:
  void OnAccept(beast::error_code ec) {
    // Has to come before any BeginClose below, which would otherwise only note the request and
    // wait.
    _accepted = true;
    if (ec) return Finish();
    if (_shared->stopping) return BeginClose(CloseCode::GoingAway, "server stopping");
    if (_closeAsked) return BeginClose(_closeAsked->first, std::move(_closeAsked->second));
    try {
      _handler = _endpoint->open(this->shared_from_this(), _request);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("ws: endpoint failed to open: ") + e.what());
    }
    // A null handler and an open that threw end the same way.
    if (!_handler) return BeginClose(CloseCode::ServerError, "");
    Read();
  }

  void Read() {
    _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    // A normal close by the peer arrives as an error too, so this is the usual end of the read
    // loop.
    if (ec) {
      if (ec == websocket::error::message_too_big) {
        platform::Log::Warning("ws: " + _remote + " sent an oversized message");
      }
      return Finish();
    }
    if (!_gate.Take()) {
      platform::Log::Warning("ws: " + _remote + " exceeded the message rate");
      _buffer.consume(_buffer.size());
      return BeginClose(CloseCode::PolicyViolation, "message rate");
    }
    // Messages that arrive after the close began are read and discarded.
    if (_handler && !_closing) {
      const auto data = _buffer.cdata();
      // The view points into _buffer, which is consumed right after the call: a handler that wants
      // the data later must copy it.
      _handler->OnMessage(std::string_view(static_cast<const char*>(data.data()), data.size()),
                          _ws.got_binary());
    }
    _buffer.consume(_buffer.size());
    Read();
  }

  void Enqueue(std::string payload, bool binary) {
    if (_closed) return;
    _queue.push_back({std::move(payload), binary});
    // Beast allows one message write at a time; if one is running, its OnWrite picks this message
    // up.
    if (!_writing) Write();
  }

  void Write() {
    if (_queue.empty() || _closed) {
      _writing = false;
      return;
    }
    _writing = true;
    // async_write sends the payload from where it lies, and a deque's push_back doesn't move
    // earlier elements, so messages queued meanwhile leave this reference valid.
    auto& front = _queue.front();
    // The flag belongs to the stream, not the message, so it is set again before each write.
    _ws.binary(front.binary);
    _ws.async_write(asio::buffer(front.payload),
                    [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                      self->OnWrite(ec);
                    });
  }

  void OnWrite(beast::error_code ec) {
    // Finish may have emptied the queue while the write was pending.
    if (!_queue.empty()) {
      _queuedBytes -= _queue.front().payload.size();
      _queue.pop_front();
    }
    if (ec) {
      _writing = false;
      // Closing the socket makes the pending read fail, and OnRead then calls Finish.
      return Drop();
    }
    Write();
  }

  void BeginClose(CloseCode code, std::string reason) {
    // The first close wins; later codes and reasons are ignored.
    if (_closing || _closed) return;
    // The handshake answer may still be on its way out: a close frame written beside it would
    // be a second write on the socket. The accept's end starts the close instead.
    if (!_accepted) {
      if (!_closeAsked) _closeAsked.emplace(code, std::move(reason));
      return;
    }
    _closing = true;
    // A close frame carries at most 125 bytes, 2 of them the code, so the reason must fit in 123.
    websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
    _ws.async_close(why, [self = this->shared_from_this()](beast::error_code) {
      // The read loop ends with the close; nothing else to do here.
    });
  }

  // Tears the connection down without a close handshake: for a peer that doesn't read.
  void Drop() {
    // Posted because Send may run on another thread; it also means that OnClose isn't called from
    // inside Send.
    asio::post(_ws.get_executor(), [self = this->shared_from_this()] {
      beast::error_code ec;
      SocketOf(beast::get_lowest_layer(self->_ws)).close(ec);
    });
  }

  void Finish() {
    // The exchange lets one caller through, so OnClose can't run twice.
    if (_closed.exchange(true)) return;
    _queue.clear();
    // Moving the handler out also breaks the cycle that forms when it keeps the connection it was
    // opened with.
    if (auto h = std::move(_handler)) {
      try {
        h->OnClose();
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("ws: close handler failed: ") + e.what());
      }
    }
    // Comes after OnClose, so a stop that waits for the registry to empty has also waited for the
    // handlers.
    if (_id) {
      _shared->Unregister(_id);
      _id = 0;
    }
  }

  struct Outgoing {
    std::string payload;
    bool binary;
  };

  std::shared_ptr<Shared> _shared;
  websocket::stream<Stream> _ws;
  std::string _remote;
  RateGate _gate;
  const WebSocketEndpoint* _endpoint = nullptr;
  HttpRequest _request;
  std::shared_ptr<WebSocketHandler> _handler;
  beast::flat_buffer _buffer;
  std::deque<Outgoing> _queue;
  // Raised in Send on any thread and lowered in OnWrite, hence atomic.
  std::atomic<std::size_t> _queuedBytes{0};
  std::atomic<bool> _closed{false};
  bool _closing = false;
  bool _writing = false;
  bool _accepted = false;
  // A close asked for during the handshake, kept until OnAccept can carry it out.
  std::optional<std::pair<CloseCode, std::string>> _closeAsked;
  std::uint64_t _id = 0;
};

// One HTTP connection, handling one request at a time: the next read starts only when the reply
// has been written.
template <class Stream>
class HttpSession : public Closable, public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  // The extra arguments build the stream in place: a socket for plain, a socket and the TLS
  // context for TLS.
  template <class... Args>
  HttpSession(std::shared_ptr<Shared> shared, std::string remote, Args&&... args)
      : _shared(std::move(shared)),
        _stream(std::forward<Args>(args)...),
        _remote(std::move(remote)) {}

  // The usual way out of the registry: CloseSocket doesn't unregister, but its pending operations
  // fail, and the last callback to go releases the session.
  ~HttpSession() override {
    if (_id) _shared->Unregister(_id);
  }

  void Run() {
    _id = _shared->Register(this->shared_from_this());
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      beast::get_lowest_layer(_stream).expires_after(
          Seconds(_shared->limits.handshakeTimeoutSeconds));
      _stream.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                // After a failed handshake nothing new is started, so the session
                                // goes with this callback.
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
    // A parser takes a single message, so each request needs a new one. _buffer stays, since it
    // may already hold the start of the next request.
    _parser.emplace();
    _parser->header_limit(static_cast<std::uint32_t>(l.maxHttpHeaderBytes));
    _parser->body_limit(l.maxHttpBodyBytes);
    // Nothing resets this before the next Read, so it covers the wait for a request, its route and
    // the reply.
    beast::get_lowest_layer(_stream).expires_after(Seconds(l.httpTimeoutSeconds));
    http::async_read(
        _stream, _buffer, *_parser,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
      // No request was parsed, so the version is given as 11, HTTP/1.1. The connection can't be
      // kept: the rest of the request is still unread.
      return Reply(JsonError(413, "request too large"), 11, false);
    }
    if (ec) return CloseSocket();
    Request req = _parser->release();
    auto request = ToHttpRequest(req, _remote);
    if (!request) return Reply(JsonError(400, "bad request target"), req.version(), false);
    // Comes before the stopping check because WsSession makes its own and closes with "going
    // away".
    if (websocket::is_upgrade(req)) return Upgrade(std::move(req), std::move(*request));
    if (_shared->stopping) return Reply(JsonError(503, "server stopping"), req.version(), false);
    Reply(_shared->router.Handle(*request), req.version(), req.keep_alive());
  }

  void Upgrade(Request req, HttpRequest request) {
    const WebSocketEndpoint* endpoint = _shared->router.FindWebSocket(request.path);
    if (!endpoint) return Reply(JsonError(404, "not found"), req.version(), false);
    if (endpoint->check) {
      std::optional<HttpResponse> refusal;
      try {
        // An empty result lets the upgrade go on; a check that throws refuses it with 500.
        refusal = endpoint->check(request);
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("ws: upgrade check failed: ") + e.what());
        refusal = JsonError(500, "internal error");
      }
      if (refusal) return Reply(*refusal, req.version(), false);
    }
    // WsSession registers under its own id, so the connection isn't counted twice. Zeroing _id
    // keeps the destructor from unregistering again.
    if (_id) {
      _shared->Unregister(_id);
      _id = 0;
    }
    auto ws = std::make_shared<WsSession<Stream>>(_shared, std::move(_stream), _remote);
    ws->Run(std::move(req), *endpoint, std::move(request));
  }

  void Reply(const HttpResponse& response, unsigned version, bool keepAlive) {
    // Shared because async_write needs the message until it completes; the callback holds it.
    auto res =
        std::make_shared<http::response<http::string_body>>(ToBeast(response, version, keepAlive));
    http::async_write(
        _stream, *res,
        [self = this->shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
          // Looks at stopping again, since the stop may have begun during the write.
          if (ec || !keepAlive || self->_shared->stopping) return self->CloseSocket();
          self->Read();
        });
  }

  // Errors are ignored, so closing a socket that is already closed does nothing.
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
};

}  // namespace

void ServePlain(std::shared_ptr<Shared> shared, tcp::socket socket) {
  // Has to be read before the socket is moved away.
  std::string remote = RemoteOf(socket);
  std::make_shared<HttpSession<PlainStream>>(std::move(shared), std::move(remote),
                                             std::move(socket))
      ->Run();
}

// The session keeps using the TLS context, so it must outlive every session started here.
void ServeTls(std::shared_ptr<Shared> shared, tcp::socket socket, asio::ssl::context& ssl) {
  std::string remote = RemoteOf(socket);
  std::make_shared<HttpSession<TlsStream>>(std::move(shared), std::move(remote), std::move(socket),
                                           ssl)
      ->Run();
}

}  // namespace server::net::detail
