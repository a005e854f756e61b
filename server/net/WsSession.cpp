#include "server/net/WsSession.h"

#include <atomic>
#include <deque>
#include <optional>

#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/Log.h"
#include "server/net/RateGate.h"

namespace server::net::detail {

namespace {

namespace asio = boost::asio;
namespace websocket = beast::websocket;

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

  ~WsSession() override {
    if (_id) _shared->Unregister(_id);
  }

  void Run(Request req, const WebSocketEndpoint& endpoint, HttpRequest request) {
    _endpoint = &endpoint;
    _request = std::move(request);
    _id = _shared->Register(this->shared_from_this(), _remote);
    const Limits& l = _shared->limits;
    beast::get_lowest_layer(_ws).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = Seconds(l.handshakeTimeoutSeconds);
    timeout.idle_timeout = Seconds(l.idleTimeoutSeconds);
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

  bool Send(std::string payload, bool binary) override {
    if (_closed.load() || _dropped.load()) return false;
    const std::size_t size = payload.size();
    if (_queuedBytes.fetch_add(size) + size > _shared->limits.maxQueuedBytes) {
      // Senders keep calling until the close reaches them: one line per peer, not per message.
      if (!_dropped.exchange(true))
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

  std::uint64_t id() const override { return _id; }
  const std::string& remoteAddress() const override { return _remote; }

  void Shutdown() override { Close(CloseCode::GoingAway, "server stopping"); }
  void Abandon() override {
    beast::error_code ec;
    SocketOf(beast::get_lowest_layer(_ws)).close(ec);
    Finish();
  }

 private:
  void OnAccept(beast::error_code ec) {
    _accepted = true;
    if (ec) return Finish();
    if (_shared->stopping) return BeginClose(CloseCode::GoingAway, "server stopping");
    if (_closeAsked) return BeginClose(_closeAsked->first, std::move(_closeAsked->second));
    try {
      _handler = _endpoint->open(this->shared_from_this(), _request);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("ws: endpoint failed to open: ") + e.what());
    }
    if (!_handler) return BeginClose(CloseCode::ServerError, "");
    Read();
  }

  void Read() {
    _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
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
    if (_handler && !_closing) {
      const auto data = _buffer.cdata();
      _handler->OnMessage(std::string_view(static_cast<const char*>(data.data()), data.size()),
                          _ws.got_binary());
    }
    _buffer.consume(_buffer.size());
    Read();
  }

  void Enqueue(std::string payload, bool binary) {
    if (_closed) return;
    _queue.push_back({std::move(payload), binary});
    if (!_writing) Write();
  }

  void Write() {
    if (_queue.empty() || _closed) {
      _writing = false;
      return;
    }
    _writing = true;
    auto& front = _queue.front();
    _ws.binary(front.binary);
    _ws.async_write(asio::buffer(front.payload),
                    [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                      self->OnWrite(ec);
                    });
  }

  void OnWrite(beast::error_code ec) {
    if (!_queue.empty()) {
      _queuedBytes -= _queue.front().payload.size();
      _queue.pop_front();
    }
    if (ec) {
      _writing = false;
      return Drop();
    }
    Write();
  }

  void BeginClose(CloseCode code, std::string reason) {
    if (_closing || _closed) return;
    // The handshake answer may still be on its way out: a close frame written beside it would
    // be a second write on the socket. The accept's end starts the close instead.
    if (!_accepted) {
      if (!_closeAsked) _closeAsked.emplace(code, std::move(reason));
      return;
    }
    _closing = true;
    websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
    _ws.async_close(why, [self = this->shared_from_this()](beast::error_code) {
      // The read loop ends with the close; nothing else to do here.
    });
  }

  // Tears the connection down without a close handshake: for a peer that doesn't read.
  void Drop() {
    asio::post(_ws.get_executor(), [self = this->shared_from_this()] {
      beast::error_code ec;
      SocketOf(beast::get_lowest_layer(self->_ws)).close(ec);
    });
  }

  void Finish() {
    if (_closed.exchange(true)) return;
    _queue.clear();
    if (auto h = std::move(_handler)) {
      try {
        h->OnClose();
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("ws: close handler failed: ") + e.what());
      }
    }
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
  std::atomic<std::size_t> _queuedBytes{0};
  std::atomic<bool> _closed{false};
  std::atomic<bool> _dropped{false};
  bool _closing = false;
  bool _writing = false;
  bool _accepted = false;
  std::optional<std::pair<CloseCode, std::string>> _closeAsked;
  std::uint64_t _id = 0;
};

}  // namespace

template <class Stream>
void ServeWebSocket(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote,
                    Request upgrade, const WebSocketEndpoint& endpoint, HttpRequest request) {
  auto ws =
      std::make_shared<WsSession<Stream>>(std::move(shared), std::move(stream), std::move(remote));
  ws->Run(std::move(upgrade), endpoint, std::move(request));
}

template void ServeWebSocket<PlainStream>(std::shared_ptr<Shared>, PlainStream&&, std::string,
                                          Request, const WebSocketEndpoint&, HttpRequest);
template void ServeWebSocket<TlsStream>(std::shared_ptr<Shared>, TlsStream&&, std::string, Request,
                                        const WebSocketEndpoint&, HttpRequest);

}  // namespace server::net::detail
