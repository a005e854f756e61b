#include "server/net/Listener.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "platform/Log.h"
#include "server/net/HttpSession.h"
#include "server/net/IoThreads.h"

namespace server::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
unsigned ThreadCount(unsigned asked) {
  return asked != 0 ? asked : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}
}  // namespace

struct Listener::Impl {
  Impl(ListenerConfig c, const Router& router)
      : config(std::move(c)),
        loops(ThreadCount(config.threads), 1),
        httpLoops(ThreadCount(config.threads), 1),
        workers(1, ThreadCount(config.threads)),
        shared(std::make_shared<detail::Shared>(router, config.limits,
                                                workers.context(0).get_executor(),
                                                [this]() -> asio::any_io_executor {
                                                  return loops.context(nextLoop++).get_executor();
                                                })),
        acceptor(asio::make_strand(workers.context(0))) {}

  // A plain connection lives on one HTTP loop, taken in turn, where its requests are read,
  // answered and written by one thread; it moves to an event loop if it becomes a WebSocket.
  // A TLS connection lives on one event loop from the start and hands its routes to workers.
  asio::any_io_executor HomeOfNext() {
    if (ssl) return shared->nextLoop();
    return httpLoops.context(nextHttpLoop++).get_executor();
  }

  void Accept() {
    acceptor.async_accept(HomeOfNext(), [this](boost::system::error_code ec, tcp::socket s) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) Serve(std::move(s));
      Accept();
    });
  }

  void Serve(tcp::socket socket) {
    std::string remote = detail::RemoteOf(socket);
    boost::system::error_code ignored;
    if (!shared->MayServe(remote)) {
      platform::Log::Debug("listener: refusing a connection from " + remote + ": at its limit");
      socket.close(ignored);
      return;
    }
    socket.set_option(tcp::no_delay(true), ignored);
    // The session starts on its own executor, not the acceptor's.
    auto home = socket.get_executor();
    asio::post(home, [this, s = std::make_shared<tcp::socket>(std::move(socket)),
                      r = std::move(remote)]() mutable {
      if (ssl) {
        detail::ServeTls(shared, std::move(*s), std::move(r), *ssl);
      } else {
        detail::ServePlain(shared, std::move(*s), std::move(r));
      }
    });
  }

  // Each task re-arms its own timer after it ran, so its runs never overlap.
  void Schedule(asio::steady_timer& timer, const PeriodicTask& task) {
    timer.expires_after(detail::Seconds(task.periodSeconds));
    timer.async_wait([this, &timer, &task](boost::system::error_code ec) {
      if (ec || shared->stopping) return;
      platform::RunLogged("listener: periodic task", task.run);
      Schedule(timer, task);
    });
  }

  // Periodic tasks run on the workers: they may take a while, and hold no loop up.
  void StartTasks() {
    for (const PeriodicTask& task : shared->router.tasks()) {
      timers.push_back(std::make_unique<asio::steady_timer>(asio::make_strand(workers.context(0))));
      Schedule(*timers.back(), task);
    }
  }

  void LoadTls() {
    const bool cert = !config.tlsCertificateFile.empty(), key = !config.tlsPrivateKeyFile.empty();
    if (!cert && !key) return;
    if (cert != key) throw std::runtime_error("TLS needs both a certificate and a private key");
    ssl.emplace(asio::ssl::context::tls_server);
    ssl->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                     asio::ssl::context::no_tlsv1_1);
    boost::system::error_code ec;
    ssl->use_certificate_chain_file(config.tlsCertificateFile, ec);
    if (ec) throw std::runtime_error("can't load TLS certificate " + config.tlsCertificateFile);
    ssl->use_private_key_file(config.tlsPrivateKeyFile, asio::ssl::context::pem, ec);
    if (ec) throw std::runtime_error("can't load TLS private key " + config.tlsPrivateKeyFile);
  }

  std::vector<std::shared_ptr<detail::Closable>> Open() {
    std::vector<std::shared_ptr<detail::Closable>> open;
    std::lock_guard lock(shared->mutex);
    for (auto& [id, entry] : shared->live)
      if (auto c = entry.connection.lock()) open.push_back(c);
    return open;
  }

  ListenerConfig config;
  // What waits on the workers may hold a connection of either kind of loop, and what waits
  // on an HTTP loop may hold an event loop's (an upgrade moving over), never the other way
  // round: they go in that order (the pending accept too), while the sockets still exist.
  // Routes run in place on the HTTP loops, so a slow store call holds only the other
  // connections of its loop; there are as many of them as workers.
  detail::IoThreads loops, httpLoops, workers;
  std::shared_ptr<detail::Shared> shared;
  tcp::acceptor acceptor;
  std::atomic<std::size_t> nextLoop{0}, nextHttpLoop{0};
  std::optional<asio::ssl::context> ssl;
  std::vector<std::unique_ptr<asio::steady_timer>> timers;
  unsigned short port = 0;
  bool started = false, stopped = false;
};

Listener::Listener(ListenerConfig config, const Router& router)
    : _impl(std::make_unique<Impl>(std::move(config), router)) {}

Listener::~Listener() {
  Stop();
}

void Listener::Start() {
  Impl& m = *_impl;
  if (m.started) return;
  m.LoadTls();
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(m.config.address, ec);
  if (ec) throw std::runtime_error("bad listen address: " + m.config.address);
  tcp::endpoint endpoint(address, m.config.port);
  m.acceptor.open(endpoint.protocol(), ec);
  if (!ec) m.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) m.acceptor.bind(endpoint, ec);
  if (!ec) m.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("can't listen on " + m.config.address + ":" +
                             std::to_string(m.config.port) + ": " + ec.message());
  }
  m.port = m.acceptor.local_endpoint().port();
  m.started = true;
  m.Accept();
  m.StartTasks();
  m.loops.Start();
  m.httpLoops.Start();
  m.workers.Start();
}

void Listener::Stop() {
  Impl& m = *_impl;
  if (!m.started || m.stopped) return;
  m.stopped = true;
  m.shared->stopping = true;
  asio::post(m.acceptor.get_executor(), [&m] {
    boost::system::error_code ignored;
    m.acceptor.close(ignored);
  });
  for (auto& c : m.Open()) c->Shutdown();
  {
    std::unique_lock lock(m.shared->mutex);
    m.shared->changed.wait_for(lock, std::chrono::seconds(3),
                               [&] { return m.shared->live.empty(); });
  }
  m.loops.Stop();
  m.httpLoops.Stop();
  m.workers.Stop();
  // The posted close may not have run before the loops stopped: a stopped server must refuse
  // new connections, not leave them hanging until it is destroyed.
  {
    boost::system::error_code ignored;
    m.acceptor.close(ignored);
  }
  // Whatever didn't close in time is closed here, with no thread left to race.
  for (auto& c : m.Open()) c->Abandon();
}

unsigned short Listener::port() const {
  return _impl->port;
}

std::size_t Listener::connectionCount() const {
  return _impl->shared->Count();
}

}  // namespace server::net
