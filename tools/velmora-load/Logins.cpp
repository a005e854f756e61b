/*
 * Logs in the simulated players over several threads and returns their tickets in player order.
 * The workers take player numbers from a shared counter, each over its own HttpLink, since a link
 * carries one request at a time, and TicketOf finds the ticket in the reply. A failed login makes
 * the whole call throw once the workers have finished.
 */
#include "Logins.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>  // before Boost.Asio, which needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// One keep-alive HTTP connection, reopened when the server closes it.
class HttpLink {
 public:
  HttpLink(std::string host, std::string port)
      : _host(std::move(host)), _port(std::move(port)), _stream(_io) {}

  std::string Post(const std::string& target, const std::string& body) {
    // A kept connection may have been closed by the server in the meantime, so a network error
    // gets one more try on a new one. The exception for a status other than 200 isn't a
    // system_error and leaves at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        if (!_open) Open();
        http::request<http::string_body> req{http::verb::post, target, 11};
        req.set(http::field::host, _host);
        req.set(http::field::content_type, "application/json");
        req.keep_alive(true);
        req.body() = body;
        req.prepare_payload();
        _stream.expires_after(std::chrono::seconds(10));
        http::write(_stream, req);
        http::response<http::string_body> res;
        http::read(_stream, _buffer, res);
        if (!res.keep_alive()) Close();
        if (res.result_int() != 200) {
          throw std::runtime_error(target + " answered " + std::to_string(res.result_int()) + ": " +
                                   res.body());
        }
        return res.body();
      } catch (const beast::system_error&) {
        Close();
        if (attempt == 1) throw;
      }
    }
    return {};
  }

 private:
  void Open() {
    tcp::resolver resolver(_io);
    _stream.connect(resolver.resolve(_host, _port));
    _open = true;
  }
  void Close() {
    beast::error_code ec;
    _stream.socket().close(ec);
    _open = false;
    _buffer.clear();
  }
  std::string _host, _port;
  // Declared before _stream, which is built on it and must be destroyed first.
  boost::asio::io_context _io;
  beast::tcp_stream _stream;
  beast::flat_buffer _buffer;
  bool _open = false;
};

std::string TicketOf(const std::string& reply) {
  auto j = nlohmann::json::parse(reply);
  // Each key is looked for at the top level and then under "data", sessionTicket before ticket.
  for (const char* key : {"sessionTicket", "ticket"}) {
    if (j.contains(key)) return j[key].get<std::string>();
    if (j.contains("data") && j["data"].contains(key)) return j["data"][key].get<std::string>();
  }
  throw std::runtime_error("no ticket in the login reply");
}

}  // namespace

std::vector<std::string> LogIn(const std::string& host, const std::string& port,
                               const std::string& prefix, int count, const std::string& mode,
                               int threads) {
  std::vector<std::string> tickets(count);
  std::atomic<int> next{0};
  std::string failure;
  std::mutex failureMutex;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      HttpLink link(host, port);
      for (int i; (i = next++) < count;) {
        const std::string id = prefix + "-" + std::to_string(i);
        try {
          // No two workers get the same i and the vector keeps its size, so this write needs no
          // lock.
          tickets[i] = mode == "dev"
                           ? TicketOf(link.Post("/dev/ticket?player=" + id, ""))
                           : TicketOf(link.Post(
                                 "/backend/login",
                                 nlohmann::json{{"customId", id}, {"createAccount", true}}.dump()));
        } catch (const std::exception& e) {
          std::lock_guard lock(failureMutex);
          failure = e.what();
          // Leaves no numbers for the others, which stop after their current request; of several
          // failures the last one is reported.
          next = count;
        }
      }
    });
  }
  for (auto& w : workers) w.join();
  if (!failure.empty()) throw std::runtime_error("login failed: " + failure);
  return tickets;
}
