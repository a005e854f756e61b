/*
 * Runs a small HTTP responder on one background thread. The constructor binds and listens before
 * it starts the thread, so the port is known and connections can queue as soon as it returns. The
 * thread then accepts one client at a time, reads to the end of the request head and replies. Its
 * polls wake after 20 ms to look at the stop flag, which is how the destructor ends it.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int BindLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* Reason(int status) {
  return status < 400 ? "OK" : "Internal Server Error";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(int status) : _status(status) {
  _listen = BindLoopback(_port);
  listen(_listen, 8);
  _thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  _stop = true;
  // Joined before the sockets are closed, since the thread uses them and appends to _clients
  // without a lock.
  _thread.join();
  for (int c : _clients) close(c);
  close(_listen);
}

std::string LoopbackHttpServer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int LoopbackHttpServer::ClosedPort() {
  int port = 0;
  close(BindLoopback(port));
  return port;
}

void LoopbackHttpServer::Serve() {
  while (!_stop) {
    pollfd p{_listen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int c = accept(_listen, nullptr, nullptr);
    if (c < 0) continue;
    _clients.push_back(c);
    std::string request;
    char buf[1024];
    // The blank line ends the request head; a timeout loops back to test the stop flag again.
    while (request.find("\r\n\r\n") == std::string::npos && !_stop) {
      pollfd q{c, POLLIN, 0};
      if (poll(&q, 1, 20) <= 0) continue;
      const ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++_requests;
    if (_status == 0) continue;  // keeps the connection open, silent
    const std::string body = "{}";
    const std::string reply = "HTTP/1.1 " + std::to_string(_status) + " " + Reason(_status) +
                              "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(c, reply.data(), reply.size());
    // Half-closing marks the end of the reply, while the descriptor itself stays open until the
    // destructor.
    shutdown(c, SHUT_WR);
  }
}
