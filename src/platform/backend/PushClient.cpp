/*
 * Holds a WebSocket connection to the server's push endpoint and turns its frames into events.
 * Start launches a worker with its own thread and io context, where each asynchronous step starts
 * the next: resolve, connect, handshake, then one read after another, with a timed wait before a
 * new attempt on failure. Frames and connection changes pass through the inbox, which keeps
 * parsing and events off the worker's thread.
 */
#include "platform/backend/PushClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using nlohmann::json;

namespace {

struct Address {
  std::string host, port;
};

std::optional<Address> ParseHttpAddress(const std::string& url) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return std::nullopt;
  std::string rest = url.substr(scheme.size());
  rest = rest.substr(0, rest.find('/'));
  Address a{rest, "80"};
  if (!rest.empty() && rest[0] == '[') {
    auto close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    a.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size() && rest[close + 1] == ':') a.port = rest.substr(close + 2);
  } else if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    a.host = rest.substr(0, colon);
    a.port = rest.substr(colon + 1);
  }
  if (a.host.empty() || a.port.empty()) return std::nullopt;
  return a;
}

}  // namespace

// The connection loop on its own thread: connect, read frames, pass them to the main thread,
// and on any failure wait (1 s, doubling up to 30 s) and connect again, until stopped.
struct PushClient::Worker {
  Worker(Address address, std::string ticket, std::function<void(std::string)> onFrame,
         std::function<void(bool)> onState)
      : address(std::move(address)),
        ticket(std::move(ticket)),
        onFrame(std::move(onFrame)),
        onState(std::move(onState)) {
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    stopping = true;
    // Posted, because the socket, resolver and timer belong to the worker's thread and must not be
    // used from two threads at once. Pending operations then finish with an error, and their
    // handlers stop the io context.
    asio::post(io, [this] {
      beast::error_code ec;
      if (ws) beast::get_lowest_layer(*ws).socket().close(ec);
      resolver.cancel();
      timer.cancel();
    });
    thread.join();
  }

  void Run() {
    // Keeps run() from returning when no operation is pending; io.stop() ends it all the same.
    auto guard = asio::make_work_guard(io);
    Connect();
    io.run();
  }

  void Connect() {
    if (stopping) return;
    ws = std::make_unique<websocket::stream<beast::tcp_stream>>(io);
    resolver.async_resolve(
        address.host, address.port,
        [this](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) return Retry();
          beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
          beast::get_lowest_layer(*ws).async_connect(results, [this](beast::error_code ec,
                                                                     const tcp::endpoint&) {
            if (ec) return Retry();
            // The 10 s limit is for the TCP connect alone. From here the WebSocket layer's own
            // timeouts apply, and the two must not run together.
            beast::get_lowest_layer(*ws).expires_never();
            ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            ws->set_option(
                websocket::stream_base::decorator([t = ticket](websocket::request_type& req) {
                  req.set(beast::http::field::authorization, "Bearer " + t);
                }));
            // A message over 65536 bytes fails the read and so leads to a reconnect.
            ws->read_message_max(64 * 1024);
            ws->async_handshake(address.host, "/push", [this](beast::error_code ec) {
              if (ec) return Retry();
              // Reset only after a full handshake, so a server that accepts TCP but refuses the
              // upgrade still meets growing waits.
              pause = 1;
              onState(true);
              Read();
            });
          });
        });
  }

  void Read() {
    ws->async_read(buffer, [this](beast::error_code ec, std::size_t) {
      if (ec) {
        onState(false);
        return Retry();
      }
      onFrame(beast::buffers_to_string(buffer.data()));
      // Without this the next frame would be appended to the one just delivered.
      buffer.consume(buffer.size());
      Read();
    });
  }

  // Waits pause seconds, then doubles it for the next failure: 1, 2, 4, 8, 16, then 30, since 32
  // is capped.
  void Retry() {
    if (stopping) return io.stop();
    timer.expires_after(std::chrono::seconds(pause));
    pause = std::min(pause * 2, 30);
    timer.async_wait([this](beast::error_code ec) {
      if (ec || stopping) return io.stop();
      Connect();
    });
  }

  Address address;
  std::string ticket;
  std::function<void(std::string)> onFrame;
  std::function<void(bool)> onState;
  // Declared before the resolver, timer and stream, which are built on it and must be destroyed
  // first.
  asio::io_context io;
  tcp::resolver resolver{io};
  asio::steady_timer timer{io};
  std::unique_ptr<websocket::stream<beast::tcp_stream>> ws;
  beast::flat_buffer buffer;
  int pause = 1;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

PushClient::PushClient(BackendClient& backend) : _backend(backend) {}

PushClient::~PushClient() {
  _worker.reset();
}

void PushClient::Start() {
  _worker.reset();
  auto address = ParseHttpAddress(_backend.baseUrl());
  if (!address) {
    Log::Warning("push: the server address must be http://HOST:PORT; push is off");
    return;
  }
  if (!_backend.HasSession()) {
    Log::Warning("push: no backend session yet; log in first");
    return;
  }
  // The worker keeps its own copy of the ticket and sends it on every reconnect, so a new login
  // takes effect here only after another Start.
  _worker = std::make_unique<Worker>(
      *address, _backend.ticket(),
      [this](std::string text) { _inbox.Post([this, text = std::move(text)] { Deliver(text); }); },
      [this](bool connected) {
        _inbox.Post([this, connected] {
          if (_connected == connected) return;
          _connected = connected;
          onConnectionChanged.Invoke(connected);
        });
      });
}

void PushClient::Stop() {
  _worker.reset();
  if (_connected) {
    _connected = false;
    onConnectionChanged.Invoke(false);
  }
}

// Gives nullopt for text that is no JSON object or has another type. Values that are not strings
// are kept as JSON text, so 5 becomes "5"; contents or data that is no object leaves its map
// empty.
std::optional<PushNotification> PushClient::ParseNotification(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object() || j.value("type", "") != "notification") return std::nullopt;
  PushNotification n;
  n.id = j.value("id", "");
  n.from = j.value("from", "");
  n.sent = j.value("sent", std::int64_t{0});
  auto texts = [](const json& obj, std::map<std::string, std::string>& out) {
    if (!obj.is_object()) return;
    for (auto& [k, v] : obj.items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  };
  if (j.contains("contents")) texts(j["contents"], n.contents);
  if (j.contains("data")) texts(j["data"], n.data);
  return n;
}

void PushClient::Deliver(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Warning("push: dropped a frame that is not JSON");
    return;
  }
  if (j.value("type", "") == "hello") {
    _pushId = j.value("pushId", "");
    if (!_pushId.empty()) onRegistered.Invoke(_pushId);
    return;
  }
  if (auto n = ParseNotification(text)) onReceived.Invoke(*n);
}

void PushClient::Post(const std::vector<std::string>& pushIds, const std::string& message,
                      const std::map<std::string, std::string>& data,
                      BackendClient::Callback<std::string> done) {
  // Made an object at once, so that empty data is sent as {} and not as null.
  json d = json::object();
  for (const auto& [k, v] : data) d[k] = v;
  _backend.PostNotification(json{{"en", message}}.dump(), d.dump(), pushIds, std::move(done));
}

}  // namespace platform
