/*
 * Plays one client over a WebSocket: it connects with its ticket, creates or joins a room, raises
 * timestamped events and measures how long the events of others took to arrive. The public methods
 * only post to the io_context, so the state in Impl needs no lock as long as a single thread runs
 * that context. Outgoing messages pass through a queue with one write under way at a time, and
 * incoming ones through a chain of reads into Handle. A redirect replaces the socket, and handlers
 * of the old one recognise that and stop.
 */
#include "Bot.h"

#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <utility>

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/rooms/Messages.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace proto = platform::rooms;
using tcp = asio::ip::tcp;

using Socket = websocket::stream<beast::tcp_stream>;

// Pending handlers hold a shared_ptr to this, so it outlives its operations, but bot and run are
// plain references: both must live until the context has stopped running.
struct Bot::Impl : std::enable_shared_from_this<Bot::Impl> {
  Impl(asio::io_context& i, RunState& r, Bot& b, std::string t)
      : io(i), run(r), bot(b), ticket(std::move(t)), resolver(i), timer(i) {}

  asio::io_context& io;
  RunState& run;
  Bot& bot;
  std::string ticket;
  tcp::resolver resolver;
  std::shared_ptr<Socket> ws;  // a new one for each node the bot is sent to
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  std::deque<std::string> queue;
  bool writing = false, closed = false, welcomed = false;
  std::uint32_t req = 1;
  std::int64_t nextSendUs = 0, untilUs = 0, periodUs = 0;
  std::string query;     // ?version=..., kept on a redirect
  std::string lastJoin;  // asked again at the node a redirect names

  // Counts a connection's failure once: after the first, or after Close, the errors of operations
  // that were cut short are ignored.
  void Fail(const char* what, beast::error_code ec) {
    if (closed) return;
    closed = true;
    ++run.failed;
    std::cerr << "velmora-load: a client failed at " << what << ": " << ec.message() << "\n";
  }

  void Start(const std::string& host, const std::string& port, const std::string& target) {
    // From the first '?' on, or empty without one: "/rooms?version=load" keeps "?version=load".
    query = target.substr(std::min(target.size(), target.find('?')));
    ws = std::make_shared<Socket>(io);
    resolver.async_resolve(
        host, port,
        [self = shared_from_this(), ws = ws, host, target](beast::error_code ec,
                                                           tcp::resolver::results_type r) {
          if (ec) return self->Fail("resolve", ec);
          // One limit for connecting and the upgrade together, lifted after the handshake because
          // a read may then wait long for the next message.
          beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(30));
          beast::get_lowest_layer(*ws).async_connect(
              r, [self, ws, host, target](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->Fail("connect", ec2);
                beast::error_code ignored;
                // Otherwise small events could be held back to be sent together, which would show
                // up as latency.
                beast::get_lowest_layer(*ws).socket().set_option(tcp::no_delay(true), ignored);
                ws->set_option(websocket::stream_base::decorator(
                    [t = self->ticket](websocket::request_type& q) {
                      q.set(beast::http::field::authorization, "Bearer " + t);
                    }));
                ws->async_handshake(host, target, [self, ws](beast::error_code ec3) {
                  if (ec3) return self->Fail("upgrade", ec3);
                  beast::get_lowest_layer(*ws).expires_never();
                  ws->binary(true);
                  self->Read(ws);
                  // Sends what was queued before the upgrade; Flush leaves messages in the queue
                  // until the socket is open.
                  self->Flush();
                });
              });
        });
  }

  // The room is on another node: there, with the same ticket, the same join.
  void Follow(const proto::Redirect& r) {
    const std::string scheme = "ws://";
    const std::string rest = r.url.rfind(scheme, 0) == 0 ? r.url.substr(scheme.size()) : "";
    // The last colon before the path, so "localhost:9000/rooms" gives port "9000"; without a slash
    // the port runs to the end.
    const auto slash = rest.find('/'), colon = rest.rfind(':', slash);
    if (colon == std::string::npos || ++bot.redirects > 3) {
      std::cerr << "velmora-load: a redirect not followed: " << r.url << "\n";
      ++run.failed;
      return;
    }
    beast::error_code ignored;
    beast::get_lowest_layer(*ws).socket().close(ignored);
    queue.clear();
    // The old write's handler returns early once ws has changed, so the flag is reset here, or
    // Flush would wait for good.
    writing = false;
    queue.push_back(lastJoin);
    Start(rest.substr(0, colon), rest.substr(colon + 1, slash - colon - 1),
          (slash == std::string::npos ? "/" : rest.substr(slash)) + query);
  }

  void Read(const std::shared_ptr<Socket>& on) {
    on->async_read(buffer, [self = shared_from_this(), on](beast::error_code ec, std::size_t) {
      if (on != self->ws) return;  // a node the bot has left
      if (ec) {
        if (!self->closed) self->Fail("read", ec);
        return;
      }
      const auto data = self->buffer.cdata();
      self->Handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
      // Handle has to be done with the bytes by now, since its view points into this buffer. A
      // redirect leaves the buffer empty for the new socket, whose first read starts after its
      // handshake.
      self->buffer.consume(self->buffer.size());
      if (on == self->ws) self->Read(on);
    });
  }

  void Handle(std::string_view bytes) {
    auto message = proto::DecodeServerMessage(bytes);
    if (!message) return;
    if (auto* e = std::get_if<proto::Event>(&*message)) {
      // Events too short for a send time aren't counted.
      if (!e->content || e->content->size() < 8) return;
      std::int64_t sentUs = 0;
      // The sender stamped its own run.NowUs(), and the bots of a run share that clock, so the
      // difference is the time from queueing at the sender to handling here.
      std::memcpy(&sentUs, e->content->data(), 8);
      ++bot.received;
      bot.latenciesUs.push_back(
          static_cast<std::uint32_t>(std::max<std::int64_t>(0, run.NowUs() - sentUs)));
    } else if (std::holds_alternative<proto::Welcome>(*message)) {
      if (!std::exchange(welcomed, true)) ++run.welcomed;
    } else if (auto* redirect = std::get_if<proto::Redirect>(&*message)) {
      Follow(*redirect);
    } else if (auto* j = std::get_if<proto::Joined>(&*message)) {
      bot.roomSize = j->room.options.maxPlayers;
      ++run.seated;
    } else if (auto* r = std::get_if<proto::Response>(&*message)) {
      if (r->code != 0) {
        std::cerr << "velmora-load: request " << int(r->op) << " refused: " << r->code << " "
                  << r->message << "\n";
        ++run.failed;
      }
    }
  }

  void Enqueue(std::string bytes) {
    if (closed) return;
    queue.push_back(std::move(bytes));
    Flush();
  }

  void Flush() {
    if (writing || queue.empty() || closed || !ws || !ws->is_open()) return;
    writing = true;
    // The write owns its bytes: a redirect drops the queue while one may be under way.
    auto bytes = std::make_shared<std::string>(std::move(queue.front()));
    queue.pop_front();
    ws->async_write(asio::buffer(*bytes),
                    [self = shared_from_this(), on = ws, bytes](beast::error_code ec, std::size_t) {
                      if (on != self->ws) return;
                      self->writing = false;
                      if (ec) return self->Fail("write", ec);
                      self->Flush();
                    });
  }

  void Tick() {
    if (closed || run.NowUs() >= untilUs) return;
    // Eight bytes of send time, which Handle reads back, then four of sequence number.
    std::string content(12, '\0');
    const std::int64_t now = run.NowUs();
    std::memcpy(content.data(), &now, 8);
    const auto seq = static_cast<std::uint32_t>(bot.sent);
    std::memcpy(content.data() + 8, &seq, 4);
    Enqueue(
        proto::Encode(proto::RaiseEvent{1, std::move(content), proto::Receivers::Others, {}, {}}));
    ++bot.sent;
    // Steps from the planned time, not from now, so delays don't lower the rate: at 10 a second
    // the period is 100000 us, and a bot that is 250 ms late catches up with sends in quick
    // succession.
    nextSendUs += periodUs;
    timer.expires_at(run.epoch + std::chrono::microseconds(nextSendUs));
    timer.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->Tick();
    });
  }
};

Bot::Bot(asio::io_context& io, RunState& run, std::string ticket)
    : _impl(std::make_shared<Impl>(io, run, *this, std::move(ticket))) {}

Bot::~Bot() = default;

void Bot::Start(const std::string& host, const std::string& port, const std::string& target) {
  asio::post(_impl->io, [impl = _impl, host, port, target] { impl->Start(host, port, target); });
}

void Bot::CreateRoom(const std::string& name) {
  asio::post(_impl->io, [impl = _impl, name] {
    proto::RoomOptions options;
    options.maxPlayers = 4;
    options.isVisible = false;
    impl->Enqueue(proto::Encode(proto::CreateRoom{impl->req++, name, options, "load"}));
  });
}

void Bot::JoinRoom(const std::string& name) {
  asio::post(_impl->io, [impl = _impl, name] {
    impl->lastJoin = proto::Encode(proto::JoinRoom{impl->req++, name, "load"});
    impl->Enqueue(impl->lastJoin);
  });
}

void Bot::Send(double rate, std::int64_t untilUs, double firstDelaySeconds) {
  asio::post(_impl->io, [impl = _impl, rate, untilUs, firstDelaySeconds] {
    impl->periodUs = static_cast<std::int64_t>(1e6 / rate);
    impl->untilUs = untilUs;
    impl->nextSendUs = impl->run.NowUs() + static_cast<std::int64_t>(firstDelaySeconds * 1e6);
    impl->timer.expires_at(impl->run.epoch + std::chrono::microseconds(impl->nextSendUs));
    impl->timer.async_wait([impl](beast::error_code ec) {
      if (!ec) impl->Tick();
    });
  });
}

void Bot::Close() {
  asio::post(_impl->io, [impl = _impl] {
    // Set before the socket closes, so that the read it aborts isn't counted as a failure.
    impl->closed = true;
    impl->timer.cancel();
    beast::error_code ignored;
    if (impl->ws) beast::get_lowest_layer(*impl->ws).socket().close(ignored);
  });
}
