/*
 * Runs an upgraded WebSocket connection from the 101 answer to the handler's OnClose.
 * UpgradeAnswer builds the answer and ServeWebSocket hands it to a new WsSession, whose Run queues
 * it and has a worker open the handler; Opened then starts reading on the loop. Incoming bytes go
 * through Received and the WsReader to OnItem, which calls the handler. Outgoing frames are
 * written directly by Send or queued for Flush and Written, with the write lock guarding the
 * queue. Finish tears the socket down first and calls OnClose once neither opening nor deferred
 * work is outstanding.
 */
#include "server/net/WsSession.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "platform/Log.h"
#include "server/net/RateGate.h"
#include "server/net/WsReader.h"
#include "server/net/WsTransport.h"

namespace server::net::detail {

namespace {

namespace asio = boost::asio;

// What one async write takes from the queue at most.
constexpr std::size_t kGather = 64;

// Everything of a connection runs on its event loop, but for Send (any thread, under the write
// lock) and the registry's Shutdown (posted to the loop).
template <class Stream>
class WsSession : public WebSocketConnection,
                  public Closable,
                  public std::enable_shared_from_this<WsSession<Stream>> {
 public:
  // The limits are read through _shared because the parameter has been moved from, and the timers
  // take the executor of _io, so both members must stay declared ahead of those that use them.
  // Registration waits for Run: shared_from_this doesn't work until a shared_ptr owns the session.
  WsSession(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote,
            std::string pending)
      : _shared(std::move(shared)),
        _io(std::move(stream)),
        _remote(std::move(remote)),
        _pending(std::move(pending)),
        _reader(_shared->limits.maxMessageBytes),
        _gate(_shared->limits.messagesPerSecond, _shared->limits.messageBurst),
        _idle(_io.executor()),
        _closeTimer(_io.executor()) {}

  ~WsSession() override {
    if (_id) _shared->Unregister(_id);
  }

  // Answers the upgrade, then opens the endpoint's handler on a worker; reading starts once
  // the handler is there, so no message arrives before it.
  void Run(std::string answer, const WebSocketEndpoint& endpoint, HttpRequest request) {
    // The registry keeps only a weak_ptr, so the session lives through the callbacks it has posted
    // and whatever pointer the handler keeps.
    _id = _shared->Register(this->shared_from_this(), _remote);
    {
      std::lock_guard lock(_writeMutex);
      _queue.push_back({std::make_shared<const std::string>(std::move(answer)), 0});
      _queuedBytes = _queue.back().bytes->size();
      // Set before the worker can call Send, so the handler's first frames line up behind the
      // answer instead of going out ahead of it.
      _flushing = true;
    }
    Flush();
    // The endpoint is captured by reference and must outlive this task.
    asio::post(_shared->work,
               [self = this->shared_from_this(), &endpoint,
                request = std::move(request)]() mutable { self->Open(endpoint, request); });
  }

  bool Send(const WsFrame& frame) override {
    const std::string_view wire = frame.wire();
    std::unique_lock lock(_writeMutex);
    if (_writeClosed) return false;
    // Writing here is allowed only with nothing queued and no flush running, or the frame would
    // overtake or cut into earlier bytes.
    if (_queue.empty() && !_flushing) {
      const long taken = _io.TrySend(wire.data(), wire.size());
      if (taken == static_cast<long>(wire.size())) return true;
      if (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        _writeClosed = true;
        lock.unlock();
        Drop();
        return false;
      }
      // With a full socket buffer taken is negative and max() makes the offset 0, so the whole
      // frame waits. If 300 of 1000 bytes went out, the offset is 300 and 700 bytes count as
      // queued.
      _queue.push_back({frame.wireShared(), static_cast<std::size_t>(std::max(0L, taken))});
      _queuedBytes = wire.size() - _queue.back().offset;
      // Claims the flush under the lock, so that other senders queue behind it and don't post a
      // second one.
      _flushing = true;
      lock.unlock();
      asio::post(_io.executor(), [self = this->shared_from_this()] { self->Flush(); });
      return true;
    }
    if (_queuedBytes + wire.size() > _shared->limits.maxQueuedBytes) {
      // Senders keep calling until the close reaches them: one line per peer, not per message.
      _writeClosed = true;
      lock.unlock();
      platform::Log::Warning("ws: dropping " + _remote + ": outgoing queue full");
      Drop();
      return false;
    }
    _queue.push_back({frame.wireShared(), 0});
    _queuedBytes += wire.size();
    return true;
  }

  void Close(CloseCode code, std::string reason) override {
    asio::post(_io.executor(), [self = this->shared_from_this(), code, r = std::move(reason)] {
      self->BeginClose(code, r);
    });
  }

  void Defer(std::function<void()> work) override {
    // Counted on the loop without a lock, which is why Defer may be called from OnMessage only. A
    // count above 0 holds back further messages, reads and OnClose until Resume has brought it
    // down again.
    ++_deferred;
    asio::post(_shared->work, [self = this->shared_from_this(), work = std::move(work)] {
      platform::RunLogged("ws: deferred work", work);
      asio::post(self->_io.executor(), [self] { self->Resume(); });
    });
  }

  std::uint64_t id() const override { return _id; }
  const std::string& remoteAddress() const override { return _remote; }

  void Shutdown() override { Close(CloseCode::GoingAway, "server stopping"); }
  // The loops have stopped: nothing else touches the session any more.
  void Abandon() override {
    // Neither Opened nor Resume can run now to clear these, and Finish would put off OnClose for
    // good.
    _deferred = 0;
    _opening = false;
    Finish();
  }

 private:
  struct Out {
    std::shared_ptr<const std::string> bytes;
    std::size_t offset;  // what an earlier write already took
  };

  // On a worker.
  void Open(const WebSocketEndpoint& endpoint, const HttpRequest& request) {
    std::shared_ptr<WebSocketHandler> handler;
    if (!_shared->stopping) {
      try {
        handler = endpoint.open(this->shared_from_this(), request);
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("ws: endpoint failed to open: ") + e.what());
      }
    }
    {
      std::lock_guard lock(_openMutex);
      _opened = std::move(handler);
    }
    asio::post(_io.executor(), [self = this->shared_from_this()] { self->Opened(); });
  }

  void Opened() {
    _opening = false;
    // The connection ended while the worker was opening; Finish finds the handler in _opened and
    // gives it its OnClose.
    if (_finished) return Finish();
    {
      std::lock_guard lock(_openMutex);
      _handler = std::move(_opened);
    }
    // Tested before the handler: Open makes none while stopping, and the peer then hears
    // GoingAway, not ServerError.
    if (_shared->stopping) return BeginClose(CloseCode::GoingAway, "server stopping");
    if (!_handler) return BeginClose(CloseCode::ServerError, "");
    if (_closeAsked) return BeginClose(_closeAsked->first, _closeAsked->second);
    Idle();
    if (!_pending.empty()) {
      std::string pending = std::move(_pending);
      _pending.clear();
      Consume(pending.data(), pending.size());
    }
    Read();
  }

  // Deferred work is done: what arrived meanwhile is read now.
  void Resume() {
    if (--_deferred > 0) return;
    if (_finished) return Finish();
    if (!_pending.empty() && !_stopReading) {
      // Moved out first, because Received would append the bytes to a _pending that isn't empty,
      // and puts back there what it can't use yet.
      std::string pending = std::move(_pending);
      _pending.clear();
      Received(pending.data(), pending.size());
    }
    Read();
  }

  void Read() {
    // One read at a time, and none while work is deferred; Resume calls again when that is done.
    if (_finished || _reading || _deferred > 0) return;
    _reading = true;
    _io.AsyncRead(
        [self = this->shared_from_this()](beast::error_code ec, char* data, std::size_t n) {
          self->_reading = false;
          if (ec || n == 0) return self->Finish();
          self->_heard = true;
          self->Received(data, n);
          if (!self->_stopReading) self->Read();
        });
  }

  // Frames are read in place; an unfinished one waits in _pending for the rest.
  void Received(char* data, std::size_t n) {
    if (_reader.failed()) return;  // only the peer's close or the close timer ends it now
    if (_pending.empty()) {
      const std::size_t used = Consume(data, n);
      if (used < n && !_stopReading) _pending.assign(data + used, n - used);
      return;
    }
    _pending.append(data, n);
    const std::size_t used = Consume(_pending.data(), _pending.size());
    _pending.erase(0, used);
  }

  std::size_t Consume(char* data, std::size_t n) {
    return _reader.Read(data, n, [this](const WsReader::Item& item) { return OnItem(item); });
  }

  bool OnItem(const WsReader::Item& item) {
    using Kind = WsReader::Item::Kind;
    switch (item.kind) {
      case Kind::Message:
        // Messages that still arrive after our close are dropped. That also covers a session
        // closed for want of a handler, where _handler is null.
        if (_closing) return true;
        if (!_gate.Take()) {
          platform::Log::Warning("ws: " + _remote + " exceeded the message rate");
          BeginClose(CloseCode::PolicyViolation, "message rate");
          return true;
        }
        try {
          _handler->OnMessage(item.payload, item.binary);
        } catch (const std::exception& e) {
          platform::Log::Error(std::string("ws: message handler failed: ") + e.what());
        }
        // False stops the reader after this message, so the frames behind it wait for the deferred
        // work to return.
        return !_finished && _deferred == 0;
      case Kind::Ping:
        Send(WsFrame(WsFrame::Opcode::Pong, item.payload));
        return true;
      case Kind::Pong:
        return true;
      case Kind::Close:
        // The peer's close, or a stream that can't be read on: answer or say why, then end.
      case Kind::Fail:
        if (item.kind == Kind::Fail && item.code == CloseCode::TooBig)
          platform::Log::Warning("ws: " + _remote + " sent an oversized message");
        // With _closing set, our close frame has been handed to Send already and no second one may
        // follow.
        if (!_closing) {
          _closing = true;
          Send(WsFrame::Close(static_cast<std::uint16_t>(item.code), ""));
        }
        _stopReading = true;
        CloseWhenWritten();
        return false;
    }
    return false;
  }

  // Sends a close frame and waits a while for the peer's; what the peer sends meanwhile is
  // read and dropped.
  void BeginClose(CloseCode code, const std::string& reason) {
    if (_closing || _finished) return;
    if (_opening) {
      // A close can be asked for before Opened has run, even from within the endpoint's open. The
      // first request is kept and Opened carries it out.
      if (!_closeAsked) _closeAsked.emplace(code, reason);
      return;
    }
    _closing = true;
    Send(WsFrame::Close(static_cast<std::uint16_t>(code), reason));
    // Ends the session when the peer never answers the close. Otherwise TearDown cancels the
    // timer, and the cancelled wait comes back with ec set.
    _closeTimer.expires_after(Seconds(_shared->limits.handshakeTimeoutSeconds));
    _closeTimer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->Finish();
    });
    Read();
  }

  void CloseWhenWritten() {
    std::unique_lock lock(_writeMutex);
    if (_queue.empty() && !_flushing) {
      // Finish takes the write lock again through TearDown, so it must be released first.
      lock.unlock();
      return Finish();
    }
    _finishWhenWritten = true;
  }

  // Tears the connection down without a close handshake: a peer that doesn't read.
  void Drop() {
    asio::post(_io.executor(), [self = this->shared_from_this()] { self->Finish(); });
  }

  // One write at a time, of what waits, gathered.
  void Flush() {
    std::unique_lock lock(_writeMutex);
    if (_writeClosed) {
      _flushing = false;
      return;
    }
    if (_queue.empty()) {
      _flushing = false;
      const bool finish = _finishWhenWritten;
      lock.unlock();
      if (finish) Finish();
      return;
    }
    // The list belongs to the loop, so it can be used after the lock is released, while Send
    // appends to the queue. With 100 frames waiting, this write takes 64 and leaves 36 for the
    // next.
    _gathered.clear();
    for (std::size_t i = 0; i < _queue.size() && i < kGather; ++i) {
      const Out& out = _queue[i];
      _gathered.emplace_back(out.bytes->data() + out.offset, out.bytes->size() - out.offset);
    }
    const std::size_t count = _gathered.size();
    lock.unlock();
    _io.AsyncWrite(_gathered, [self = this->shared_from_this(), count](
                                  beast::error_code ec, std::size_t) { self->Written(ec, count); });
  }

  void Written(beast::error_code ec, std::size_t count) {
    {
      std::lock_guard lock(_writeMutex);
      // TearDown may have emptied the queue during the write, hence the second test.
      for (std::size_t i = 0; i < count && !_queue.empty(); ++i) {
        _queuedBytes -= _queue.front().bytes->size() - _queue.front().offset;
        _queue.pop_front();
      }
      if (ec) _writeClosed = true;
    }
    if (ec) return Finish();
    Flush();
  }

  // Keep-alive: a ping after half the idle time without a word, the end after the whole.
  void Idle() {
    // With a timeout of 60 this fires every 30 seconds. A round in which bytes were read clears
    // both flags, a silent one sends a ping and a second silent one ends the session, so a peer
    // goes about 60 to 90 seconds after its last bytes.
    _idle.expires_after(Seconds(_shared->limits.idleTimeoutSeconds / 2));
    _idle.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (ec || self->_finished) return;
      if (self->_heard) {
        self->_heard = false;
        self->_pinged = false;
      } else if (self->_pinged) {
        return self->Finish();
      } else {
        self->Send(WsFrame(WsFrame::Opcode::Ping, ""));
        self->_pinged = true;
      }
      self->Idle();
    });
  }

  // The socket goes at once; the handler's OnClose waits until the handler is there and
  // deferred work has returned.
  void Finish() {
    // Finish may run several times: the first call closes the socket, and Opened or Resume calls
    // again for the rest if that had to wait. _closed keeps OnClose to a single call.
    if (!_finished) TearDown();
    if (_deferred > 0 || _opening || _closed) return;
    _closed = true;
    // Moved out of the member, so that a handler holding the connection's shared_ptr no longer
    // forms a cycle with the session.
    std::shared_ptr<WebSocketHandler> handler = std::move(_handler);
    if (!handler) {
      std::lock_guard lock(_openMutex);
      handler = std::move(_opened);
    }
    if (handler) {
      try {
        handler->OnClose();
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("ws: close handler failed: ") + e.what());
      }
    }
    // Comes after OnClose, so the registry counts the connection until its handler is done.
    if (_id) {
      _shared->Unregister(_id);
      _id = 0;
    }
  }

  void TearDown() {
    _finished = true;
    {
      std::lock_guard lock(_writeMutex);
      // Set under the same lock that clears the queue, so a Send on another thread can't refill
      // it.
      _writeClosed = true;
      _queue.clear();
      _queuedBytes = 0;
    }
    _idle.cancel();
    _closeTimer.cancel();
    _io.Close(this->shared_from_this());
  }

  std::shared_ptr<Shared> _shared;
  WsTransport<Stream> _io;
  std::string _remote;

  // The loop's alone.
  std::string _pending;
  WsReader _reader;
  RateGate _gate;
  asio::steady_timer _idle, _closeTimer;
  std::shared_ptr<WebSocketHandler> _handler;
  std::optional<std::pair<CloseCode, std::string>> _closeAsked;
  std::vector<asio::const_buffer> _gathered;
  bool _opening = true, _reading = false, _stopReading = false, _closing = false;
  bool _finished = false, _closed = false;
  int _deferred = 0;
  bool _heard = false, _pinged = false;
  std::uint64_t _id = 0;

  // The handler as a worker made it, until the loop takes it.
  std::mutex _openMutex;
  std::shared_ptr<WebSocketHandler> _opened;

  // Any thread's, under the write lock.
  std::mutex _writeMutex;
  std::deque<Out> _queue;
  std::size_t _queuedBytes = 0;
  bool _flushing = false;  // a write of the queue is under way
  bool _writeClosed = false;
  bool _finishWhenWritten = false;
};

}  // namespace

std::optional<std::string> UpgradeAnswer(const Request& upgrade) {
  if (!beast::websocket::is_upgrade(upgrade)) return std::nullopt;
  const auto version = upgrade[http::field::sec_websocket_version];
  const auto key = upgrade[http::field::sec_websocket_key];
  // A 16-byte key is 24 characters in Base64, 4 for every 3 bytes begun.
  if (version != "13" || key.size() != 24) return std::nullopt;
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
         WebSocketAccept(std::string_view(key.data(), key.size())) +
         "\r\nServer: velmora-server\r\n\r\n";
}

template <class Stream>
void ServeWebSocket(std::shared_ptr<Shared> shared, Stream&& stream, std::string remote,
                    std::string pending, std::string answer, const WebSocketEndpoint& endpoint,
                    HttpRequest request) {
  auto ws = std::make_shared<WsSession<Stream>>(std::move(shared), std::move(stream),
                                                std::move(remote), std::move(pending));
  ws->Run(std::move(answer), endpoint, std::move(request));
}

// The template is defined in a source file, so the stream types it serves are instantiated here
// for callers elsewhere to link against.
template void ServeWebSocket<PlainStream>(std::shared_ptr<Shared>, PlainStream&&, std::string,
                                          std::string, std::string, const WebSocketEndpoint&,
                                          HttpRequest);
template void ServeWebSocket<TlsStream>(std::shared_ptr<Shared>, TlsStream&&, std::string,
                                        std::string, std::string, const WebSocketEndpoint&,
                                        HttpRequest);

}  // namespace server::net::detail
