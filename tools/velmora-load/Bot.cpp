#include "Bot.h"

#include <cstring>
#include <deque>
#include <iostream>

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/rooms/Messages.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace proto = platform::rooms;
using tcp = asio::ip::tcp;

struct Bot::Impl : std::enable_shared_from_this<Bot::Impl> {
  Impl(asio::io_context& io, RunState& r, Bot& b, std::string t)
      : run(r), bot(b), ticket(std::move(t)), resolver(io), ws(io), timer(io) {}

  RunState& run;
  Bot& bot;
  std::string ticket;
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  std::deque<std::string> queue;
  bool writing = false, closed = false;
  std::uint32_t req = 1;
  std::int64_t nextSendUs = 0, untilUs = 0, periodUs = 0;

  void Fail(const char* what, beast::error_code ec) {
    if (closed) return;
    closed = true;
    ++run.failed;
    std::cerr << "velmora-load: a client failed at " << what << ": " << ec.message() << "\n";
  }

  void Start(const std::string& host, const std::string& port, const std::string& target) {
    resolver.async_resolve(
        host, port,
        [self = shared_from_this(), host, target](beast::error_code ec,
                                                  tcp::resolver::results_type r) {
          if (ec) return self->Fail("resolve", ec);
          beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(30));
          beast::get_lowest_layer(self->ws).async_connect(
              r, [self, host, target](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->Fail("connect", ec2);
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), ignored);
                self->ws.set_option(websocket::stream_base::decorator(
                    [t = self->ticket](websocket::request_type& q) {
                      q.set(beast::http::field::authorization, "Bearer " + t);
                    }));
                self->ws.async_handshake(host, target, [self](beast::error_code ec3) {
                  if (ec3) return self->Fail("upgrade", ec3);
                  beast::get_lowest_layer(self->ws).expires_never();
                  self->ws.binary(true);
                  self->Read();
                  self->Flush();
                });
              });
        });
  }

  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (!self->closed) self->Fail("read", ec);
        return;
      }
      const auto data = self->buffer.cdata();
      self->Handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
      self->buffer.consume(self->buffer.size());
      self->Read();
    });
  }

  void Handle(std::string_view bytes) {
    auto message = proto::DecodeServerMessage(bytes);
    if (!message) return;
    if (auto* e = std::get_if<proto::Event>(&*message)) {
      if (!e->content || e->content->size() < 8) return;
      std::int64_t sentUs = 0;
      std::memcpy(&sentUs, e->content->data(), 8);
      ++bot.received;
      bot.latenciesUs.push_back(
          static_cast<std::uint32_t>(std::max<std::int64_t>(0, run.NowUs() - sentUs)));
    } else if (std::holds_alternative<proto::Welcome>(*message)) {
      ++run.welcomed;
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
    if (writing || queue.empty() || closed || !ws.is_open()) return;
    writing = true;
    ws.async_write(asio::buffer(queue.front()),
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     self->writing = false;
                     if (ec) return self->Fail("write", ec);
                     self->queue.pop_front();
                     self->Flush();
                   });
  }

  void Tick() {
    if (closed || run.NowUs() >= untilUs) return;
    std::string content(12, '\0');
    const std::int64_t now = run.NowUs();
    std::memcpy(content.data(), &now, 8);
    const auto seq = static_cast<std::uint32_t>(bot.sent);
    std::memcpy(content.data() + 8, &seq, 4);
    Enqueue(
        proto::Encode(proto::RaiseEvent{1, std::move(content), proto::Receivers::Others, {}, {}}));
    ++bot.sent;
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
  asio::post(_impl->ws.get_executor(),
             [impl = _impl, host, port, target] { impl->Start(host, port, target); });
}

void Bot::CreateRoom(const std::string& name) {
  asio::post(_impl->ws.get_executor(), [impl = _impl, name] {
    proto::RoomOptions options;
    options.maxPlayers = 4;
    options.isVisible = false;
    impl->Enqueue(proto::Encode(proto::CreateRoom{impl->req++, name, options, "load"}));
  });
}

void Bot::JoinRoom(const std::string& name) {
  asio::post(_impl->ws.get_executor(), [impl = _impl, name] {
    impl->Enqueue(proto::Encode(proto::JoinRoom{impl->req++, name, "load"}));
  });
}

void Bot::Send(double rate, std::int64_t untilUs, double firstDelaySeconds) {
  asio::post(_impl->ws.get_executor(), [impl = _impl, rate, untilUs, firstDelaySeconds] {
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
  asio::post(_impl->ws.get_executor(), [impl = _impl] {
    impl->closed = true;
    impl->timer.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(impl->ws).socket().close(ignored);
  });
}
