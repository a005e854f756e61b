#include "server/net/Listener.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "platform/Log.h"
#include "server/net/HttpSession.h"

namespace server::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Listener::Impl {
  Impl(ListenerConfig c, const Router& router)
      : config(std::move(c)),
        shared(std::make_shared<detail::Shared>(router, config.limits)),
        acceptor(io) {}

  void Accept() {
    acceptor.async_accept(asio::make_strand(io),
                          [this](boost::system::error_code ec, tcp::socket s) {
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
    if (ssl) {
      detail::ServeTls(shared, std::move(socket), std::move(remote), *ssl);
    } else {
      detail::ServePlain(shared, std::move(socket), std::move(remote));
    }
  }

  // Each task re-arms its own timer after it ran, so its runs never overlap.
  void Schedule(asio::steady_timer& timer, const PeriodicTask& task) {
    timer.expires_after(detail::Seconds(task.periodSeconds));
    timer.async_wait([this, &timer, &task](boost::system::error_code ec) {
      if (ec || shared->stopping) return;
      try {
        task.run();
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("listener: periodic task failed: ") + e.what());
      }
      Schedule(timer, task);
    });
  }

  void StartTasks() {
    for (const PeriodicTask& task : shared->router.tasks()) {
      timers.push_back(std::make_unique<asio::steady_timer>(asio::make_strand(io)));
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

  ListenerConfig config;
  asio::io_context io;
  std::shared_ptr<detail::Shared> shared;
  tcp::acceptor acceptor;
  std::optional<asio::ssl::context> ssl;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::vector<std::unique_ptr<asio::steady_timer>> timers;
  std::vector<std::thread> threads;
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
  m.work.emplace(m.io.get_executor());
  m.Accept();
  m.StartTasks();
  unsigned n = m.config.threads;
  if (n == 0) n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned i = 0; i < n; ++i) m.threads.emplace_back([&m] { m.io.run(); });
}

void Listener::Stop() {
  Impl& m = *_impl;
  if (!m.started || m.stopped) return;
  m.stopped = true;
  m.shared->stopping = true;
  asio::post(m.io, [&m] {
    boost::system::error_code ignored;
    m.acceptor.close(ignored);
  });
  std::vector<std::shared_ptr<detail::Closable>> open;
  {
    std::lock_guard lock(m.shared->mutex);
    for (auto& [id, entry] : m.shared->live)
      if (auto c = entry.connection.lock()) open.push_back(c);
  }
  for (auto& c : open) c->Shutdown();
  open.clear();
  {
    std::unique_lock lock(m.shared->mutex);
    m.shared->changed.wait_for(lock, std::chrono::seconds(3),
                               [&] { return m.shared->live.empty(); });
  }
  m.work.reset();
  m.io.stop();
  for (auto& t : m.threads) t.join();
  m.threads.clear();
  // The posted close may not have run before the workers stopped: a stopped server must refuse
  // new connections, not leave them hanging until it is destroyed.
  {
    boost::system::error_code ignored;
    m.acceptor.close(ignored);
  }
  // Whatever didn't close in time is closed here, with no worker left to race.
  {
    std::lock_guard lock(m.shared->mutex);
    for (auto& [id, entry] : m.shared->live)
      if (auto c = entry.connection.lock()) open.push_back(c);
  }
  for (auto& c : open) c->Abandon();
}

unsigned short Listener::port() const {
  return _impl->port;
}

std::size_t Listener::connectionCount() const {
  return _impl->shared->Count();
}

}  // namespace server::net
