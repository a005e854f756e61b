// One event relayed through a real server over loopback sockets: a room of four, one raises,
// the three others read it. Wall time is the round trip; "cpu_us" is the whole process's CPU
// (server and clients) per event, the figure the server's loops and writes drive.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/rooms/Messages.h"
#include "server/net/DevTickets.h"
#include "server/net/Listener.h"
#include "server/rooms/RoomService.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace proto = platform::rooms;
using Socket = beast::websocket::stream<asio::ip::tcp::socket>;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A server on an ephemeral loopback port with dev tickets.
struct Server {
  Server() {
    rooms = std::make_unique<server::rooms::RoomService>(server::rooms::RoomConfig{}, tickets);
    rooms->Register(router);
    server::net::ListenerConfig config;
    config.threads = 2;
    config.limits.messagesPerSecond = 1e9;  // the sender is the whole load here
    config.limits.messageBurst = 1e9;
    listener = std::make_unique<server::net::Listener>(config, router);
    listener->Start();
  }
  ~Server() { listener->Stop(); }

  server::net::Router router;
  std::shared_ptr<server::net::DevTickets> tickets = std::make_shared<server::net::DevTickets>();
  std::unique_ptr<server::rooms::RoomService> rooms;
  std::unique_ptr<server::net::Listener> listener;
};

// A blocking client: enough for a benchmark that sends and reads in turn.
class Client {
 public:
  Client(asio::io_context& io, Server& server, const std::string& user) : _ws(io) {
    const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), server.listener->port());
    _ws.next_layer().connect(at);
    _ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
    _ws.set_option(beast::websocket::stream_base::decorator(
        [ticket = server.tickets->Issue(user)](beast::websocket::request_type& r) {
          r.set(beast::http::field::authorization, "Bearer " + ticket);
        }));
    _ws.handshake("127.0.0.1", "/rooms?version=bench");
    _ws.binary(true);
    Await<proto::Welcome>();
  }

  template <class M>
  void Send(const M& message) {
    _ws.write(asio::buffer(proto::Encode(message)));
  }

  // Reads until a message of this kind; heartbeats and room news in between are skipped.
  template <class M>
  M Await() {
    for (;;) {
      _buffer.clear();
      _ws.read(_buffer);
      const auto data = _buffer.cdata();
      auto message = proto::DecodeServerMessage(
          std::string_view(static_cast<const char*>(data.data()), data.size()));
      if (!message) throw std::runtime_error("bench: undecodable server message");
      if (auto* m = std::get_if<M>(&*message)) return *m;
    }
  }

 private:
  Socket _ws;
  beast::flat_buffer _buffer;
};

void BM_RelayOverSockets(benchmark::State& state) {
  Server server;
  asio::io_context io;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<Client>(io, server, "u" + std::to_string(i)));
    proto::RoomOptions options;
    options.maxPlayers = 4;
    if (i == 0) {
      clients[0]->Send(proto::CreateRoom{1, "bench", options, "n0"});
    } else {
      clients[i]->Send(proto::JoinRoom{1, "bench", "n" + std::to_string(i)});
    }
    clients[i]->Await<proto::Joined>();
  }
  const proto::RaiseEvent event{8, std::string(300, '\x5a'), proto::Receivers::Others, {}, {}};
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    clients[0]->Send(event);
    for (int i = 1; i < 4; ++i) benchmark::DoNotOptimize(clients[i]->Await<proto::Event>());
  }
  const double events = static_cast<double>(state.iterations());
  state.counters["cpu_us"] = (ProcessCpuSeconds() - cpuBefore) * 1e6 / events;
}
BENCHMARK(BM_RelayOverSockets)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
