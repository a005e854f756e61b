/*
 * Runs the room client's WebSocket on one network thread and hands what arrives to the onItem
 * callback. Open, Send and Close only post work to that thread, where the current connection
 * resolves, connects, does TLS if asked, upgrades, and then reads, writes and pings side by side.
 * Each item carries the generation of the Open that made it, so the receiver can tell a replaced
 * link's late items apart. Round trip, last-received time and server clock offset are atomics,
 * written here and read from other threads.
 */
#include "platform/rooms/RoomLink.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/Log.h"

namespace platform::rooms {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {
// Keeps fractions when converting to the clock's whole ticks, so 0.5 becomes 500 ms rather than 0.
SteadyClock::duration Seconds(double s) {
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s));
}

// Maps the server's close frame to a cause. A normal close, or one without a code, counts as
// ConnectionLost, since the client didn't ask for it.
DisconnectCause CauseOfClose(const websocket::close_reason& reason) {
  switch (reason.code) {
    case websocket::close_code::going_away:
      return DisconnectCause::ServerShutdown;
    case websocket::close_code::policy_error:
    case websocket::close_code::too_big:
    case websocket::close_code::protocol_error:
      return DisconnectCause::ServerKick;
    default:
      break;
  }
  // 4001 lies in the range WebSocket leaves to applications, so Beast has no enumerator for it and
  // the switch falls through to here.
  if (reason.code == 4001) return DisconnectCause::Replaced;
  return DisconnectCause::ConnectionLost;
}
}  // namespace

// What the network thread runs on. Members die in reverse order, so the context, with any handlers
// still holding connections, goes before the TLS context those connections refer to.
struct RoomLink::Io {
  std::optional<ssl::context> tls;  // made at the first wss:// link; outlives every link
  asio::io_context context;
  // Keeps run() from returning while no link is open; the destructor releases it.
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
  std::thread thread;
  // Zero point of NowMs(), fixed for the life of the RoomLink, so times stay comparable across
  // links.
  SteadyClock::time_point epoch = SteadyClock::now();
};

// One link, whatever it runs over; the network thread alone touches it.
struct RoomLink::Connection : std::enable_shared_from_this<RoomLink::Connection> {
  virtual ~Connection() = default;
  virtual void Start(const std::string& port) = 0;
  virtual void Enqueue(std::string bytes) = 0;
  virtual void CloseQuietly() = 0;

  // Set by Open before Start, which already needs the host.
  std::string host, target, ticket;
};

namespace {
using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
}  // namespace

// A connection over either socket type, driven by a chain of asynchronous steps. Each handler
// captures a shared_ptr to the connection, which keeps it alive after RoomLink drops it and until
// its last handler has run. It stands outside the unnamed namespace because RoomLink's friend
// declaration names it.
template <class Socket>
struct LinkOver : RoomLink::Connection {
  static constexpr bool kTls = std::is_same_v<Socket, TlsSocket>;

  // The pack is empty for a plain socket and holds the one ssl::context for TLS; it goes straight
  // to the stream's constructor.
  template <class... TlsContext>
  LinkOver(RoomLink& l, std::uint64_t g, TlsContext&... tls)
      : link(l),
        generation(g),
        resolver(l._io->context),
        ws(l._io->context, tls...),
        ping(l._io->context) {}

  // Hides the base version to return the derived type. It needs a shared_ptr owner, so it can't be
  // used in the constructor.
  std::shared_ptr<LinkOver> shared_from_this() {
    return std::static_pointer_cast<LinkOver>(Connection::shared_from_this());
  }

  RoomLink& link;
  const std::uint64_t generation;
  tcp::resolver resolver;
  Socket ws;
  asio::steady_timer ping;
  beast::flat_buffer buffer;
  websocket::response_type upgradeResponse;
  // The front element is the one being written and stays until its write completes, because the
  // socket reads from its memory. Adding to the back of a deque doesn't move it.
  std::deque<std::string> queue;
  std::size_t queuedBytes = 0;
  // open: the upgrade succeeded. ended: End or CloseQuietly ran; it is never reset, and handlers
  // that come back late rely on it to do nothing.
  bool writing = false, open = false, ended = false;

  void Start(const std::string& port) override {
    resolver.async_resolve(
        host, port,
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
          if (ec) return self->End(DisconnectCause::ConnectFailed);
          // One deadline covers the TCP connect, the TLS handshake and the upgrade together; it
          // isn't renewed between them, and Handshake lifts it.
          beast::get_lowest_layer(self->ws).expires_after(
              Seconds(self->link._settings.connectTimeoutSeconds));
          beast::get_lowest_layer(self->ws).async_connect(
              r, [self](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->End(DisconnectCause::ConnectFailed);
                self->Secure();
              });
        });
  }

  // Over TLS the server's certificate must chain to a trusted authority and name the host.
  void Secure() {
    if constexpr (kTls) {
      auto& tls = ws.next_layer();
      boost::system::error_code notAnAddress;
      asio::ip::make_address(host, notAnAddress);
      // Server name indication takes DNS names only, so it is skipped when the host parses as an
      // IP address.
      if (notAnAddress) SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
      tls.set_verify_mode(ssl::verify_peer);
      tls.set_verify_callback(ssl::host_name_verification(host));
      tls.async_handshake(ssl::stream_base::client,
                          [self = shared_from_this()](beast::error_code ec) {
                            if (ec) {
                              Log::Warning("rooms: the server at " + self->host +
                                           " failed the TLS check: " + ec.message());
                              return self->End(DisconnectCause::ConnectFailed);
                            }
                            self->Handshake();
                          });
    } else {
      Handshake();
    }
  }

  void Handshake() {
    boost::system::error_code ignored;
    // Small messages go out at once instead of waiting to be merged. A failure costs only latency,
    // so it is ignored.
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
    ws.set_option(websocket::stream_base::decorator([t = ticket](websocket::request_type& req) {
      req.set(beast::http::field::authorization, "Bearer " + t);
    }));
    // A larger message fails the read, which ends the link as ConnectionLost.
    ws.read_message_max(link._settings.maxMessageBytes);
    ws.async_handshake(
        upgradeResponse, host, target, [self = shared_from_this()](beast::error_code ec) {
          if (ec) {
            // A refused upgrade still fills in the response, so its status tells a rejected ticket
            // from other failures.
            const auto status = self->upgradeResponse.result_int();
            return self->End(status == 401 || status == 403 ? DisconnectCause::InvalidAuthentication
                                                            : DisconnectCause::ConnectFailed);
          }
          // The connect deadline would otherwise cut the open link; from here on Ping watches for
          // silence.
          beast::get_lowest_layer(self->ws).expires_never();
          self->ws.binary(true);
          // Must come before Flush, which sends nothing until open is set. Messages queued while
          // connecting go out ahead of the first ping.
          self->open = true;
          self->Read();
          self->Ping();
          self->Flush();
        });
  }

  // Starts the next read only after the current message is handed over, so one read is pending at
  // a time and items keep their order.
  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        return self->End(ec == websocket::error::closed ? CauseOfClose(self->ws.reason())
                                                        : DisconnectCause::ConnectionLost);
      }
      const auto data = self->buffer.cdata();
      auto message =
          DecodeServerMessage(std::string_view(static_cast<const char*>(data.data()), data.size()));
      // Frees the bytes only after decoding, since data points into the buffer.
      self->buffer.consume(self->buffer.size());
      if (!message) {
        Log::Warning("rooms: malformed message from the server; closing the link");
        return self->End(DisconnectCause::ConnectionLost);
      }
      self->Received(std::move(*message));
      self->Read();
    });
  }

  // Counts every decoded message as a sign of life. Pong and Heartbeat stop here, as they only
  // feed the clocks; the rest go to the receiver.
  void Received(ServerMessage message) {
    const std::int64_t now = link.NowMs();
    link._lastReceivedMs = now;
    if (auto* pong = std::get_if<Pong>(&message)) {
      const int rtt = static_cast<int>(std::max<std::int64_t>(0, now - pong->clientTimeMs));
      const int previous = link._rttMs.load();
      // Moving average with a weight of 1/8 for the new sample: 80 ms before and 160 now give (560
      // + 160) / 8 = 90. Zero means not measured yet, so the first sample is taken whole.
      link._rttMs = previous == 0 ? rtt : (previous * 7 + rtt) / 8;
      // Assumes the answer took half the round trip: server time 10000, rtt 100 and now 5000 give
      // an offset of 5050.
      link._serverOffsetMs = pong->serverTimeMs + rtt / 2 - now;
      link._haveServerTime = true;
      return;
    }
    if (auto* beat = std::get_if<Heartbeat>(&message)) {
      // A heartbeat can't account for travel time, so it sets the offset only until the first Pong
      // has given a better one.
      if (!link._haveServerTime) link._serverOffsetMs = beat->serverTimeMs - now;
      return;
    }
    if (auto* welcome = std::get_if<Welcome>(&message)) {
      link._serverOffsetMs = welcome->serverTimeMs - now;
    }
    link.Push(generation, std::move(message));
  }

  // Checks for silence, sends a ping and rearms itself. Silence is noticed only on these ticks, so
  // with the default settings the link ends up to about a second after the 10 seconds are over.
  void Ping() {
    if (ended) return;
    const std::int64_t now = link.NowMs();
    if (now - link._lastReceivedMs.load() >
        static_cast<std::int64_t>(link._settings.timeoutSeconds * 1000)) {
      return End(DisconnectCause::ClientTimeout);
    }
    Enqueue(Encode(platform::rooms::Ping{now}));
    ping.expires_after(Seconds(link._settings.pingIntervalSeconds));
    ping.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->Ping();
    });
  }

  // Also accepts messages before the link is open; they wait in the queue. The size limit includes
  // the message being written.
  void Enqueue(std::string bytes) override {
    if (ended) return;
    queuedBytes += bytes.size();
    queue.push_back(std::move(bytes));
    if (queuedBytes > link._settings.maxQueuedBytes) {
      Log::Warning("rooms: the link can't keep up with what is sent; closing it");
      return End(DisconnectCause::ConnectionLost);
    }
    Flush();
  }

  // Starts at most one write, as the stream allows no second one while the first is pending; its
  // handler calls Flush again until the queue is empty.
  void Flush() {
    if (!open || writing || queue.empty() || ended) return;
    writing = true;
    ws.async_write(asio::buffer(queue.front()),
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     self->writing = false;
                     if (ec) return self->End(DisconnectCause::ConnectionLost);
                     self->queuedBytes -= self->queue.front().size();
                     self->queue.pop_front();
                     self->Flush();
                   });
  }

  // Reports the end once and tears the socket down.
  void End(DisconnectCause cause) {
    if (ended) return;
    // Set before the socket closes: the pending operations then fail and call End again, which
    // must not report a second cause.
    ended = true;
    ping.cancel();
    resolver.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    link.Push(generation, cause);
  }

  // A close the client asked for: a close frame, then the socket; nothing is reported.
  void CloseQuietly() override {
    if (ended) return;
    ended = true;
    ping.cancel();
    resolver.cancel();
    // Before the upgrade there is no WebSocket session to close, so the socket is simply dropped.
    if (!open) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
      return;
    }
    // The stream's own expiry can't be set while a read and a write are both pending (it
    // asserts), and a send may be under way here: a timer of our own bounds the handshake.
    ping.expires_after(std::chrono::seconds(2));
    ping.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws).socket().close(ignored);
    });
    // Whichever finishes first stops the other: a completed close cancels the timer, and an
    // expired timer closes the socket, which fails the close.
    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      self->ping.cancel();
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws).socket().close(ignored);
    });
  }
};

RoomLink::RoomLink(LinkSettings settings, std::function<void(LinkItem)> onItem)
    : _settings(settings), _onItem(std::move(onItem)), _io(std::make_unique<Io>()) {
  // Started in the body, once _io is set, because the thread reads it.
  _io->thread = std::thread([this] { _io->context.run(); });
}

// Blocks until the network thread ends, up to about two seconds for a close handshake. Connections
// hold a plain reference to this object, so none may run after it is gone.
RoomLink::~RoomLink() {
  asio::post(_io->context, [this] {
    if (_current) _current->CloseQuietly();
    _current.reset();
  });
  // Comes after the post: with nothing left to do, run() could otherwise return before the close
  // was queued.
  _io->work.reset();
  // A close handshake may still be running; it ends within its own timeout.
  _io->thread.join();
}

// The added 1 keeps the result above 0, which _lastReceivedMs uses for no time at all.
std::int64_t RoomLink::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - _io->epoch)
             .count() +
         1;
}

std::int64_t RoomLink::serverNowMs() const {
  return _lastReceivedMs.load() == 0 ? 0 : NowMs() + _serverOffsetMs.load();
}

// Returns null when the trusted authorities can't be loaded. The TLS context is stored only on
// success, so a later Open tries again.
std::shared_ptr<RoomLink::Connection> RoomLink::MakeConnection(std::uint64_t generation,
                                                               bool secure) {
  if (!secure) return std::make_shared<LinkOver<PlainSocket>>(*this, generation);
  if (!_io->tls) {
    ssl::context tls(ssl::context::tls_client);
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    std::string authorities = _settings.caBundleFile;
    // The setting wins over the variable, and a variable set to an empty string counts as unset.
    if (const char* env = std::getenv("VELMORA_CA_FILE"); authorities.empty() && env) {
      authorities = env;
    }
    boost::system::error_code ec;
    if (authorities.empty()) {
      tls.set_default_verify_paths(ec);
    } else {
      tls.load_verify_file(authorities, ec);
    }
    if (ec) {
      Log::Warning("rooms: can't read the trusted authorities " + authorities + ": " +
                   ec.message());
      return nullptr;
    }
    _io->tls.emplace(std::move(tls));
  }
  return std::make_shared<LinkOver<TlsSocket>>(*this, generation, *_io->tls);
}

// Returns before anything is connected; failures arrive as items too, possibly even before the
// caller has the generation in hand.
std::uint64_t RoomLink::Open(const std::string& host, const std::string& port,
                             const std::string& target, const std::string& ticket, bool secure) {
  const std::uint64_t generation = ++_generation;
  _lastReceivedMs = 0;
  _rttMs = 0;
  _haveServerTime = false;
  asio::post(_io->context, [this, generation, host, port, target, ticket, secure] {
    if (_current) _current->CloseQuietly();
    _current = MakeConnection(generation, secure);
    if (!_current) return Push(generation, DisconnectCause::ConnectFailed);
    _current->host = host;
    _current->target = target;
    _current->ticket = ticket;
    _lastReceivedMs = NowMs();  // the silence timeout counts from here
    _current->Start(port);
  });
  return generation;
}

// A single thread runs posted work in order, so a Send after Open reaches the new link, not the
// one it replaced.
void RoomLink::Send(std::string bytes) {
  asio::post(_io->context, [this, b = std::move(bytes)]() mutable {
    if (_current) _current->Enqueue(std::move(b));
  });
}

void RoomLink::Close() {
  // Leaves no link with the current number, so items already handed over count as old.
  ++_generation;
  asio::post(_io->context, [this] {
    if (_current) _current->CloseQuietly();
    _current.reset();
  });
}

// Runs the callback directly on the network thread; a slow one holds up reads, writes and pings.
void RoomLink::Push(std::uint64_t generation, std::variant<ServerMessage, DisconnectCause> what) {
  if (_onItem) _onItem(LinkItem{generation, std::move(what)});
}

}  // namespace platform::rooms
