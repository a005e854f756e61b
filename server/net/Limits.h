#pragma once

#include <cstddef>
#include <string>

namespace server::net {

// Bounds on what one connection may cost the server. Every one is configurable.
struct Limits {
  std::size_t maxConnections = 20000;
  // One address can't hold every slot; players behind one shared address rarely reach this.
  std::size_t maxConnectionsPerAddress = 256;
  std::size_t maxHttpHeaderBytes = 16 * 1024;
  // What the backend's routes accept: a larger declared length is refused before its body
  // arrives, and a chunked body is counted as it comes.
  std::size_t maxHttpBodyBytes = 64 * 1024;
  double headerTimeoutSeconds = 10;          // a request's header, counted from when it is awaited
  double bodyTimeoutSeconds = 30;            // its body, once the header is in
  std::size_t maxMessageBytes = 64 * 1024;   // one WebSocket message
  double messagesPerSecond = 100;            // sustained, per connection
  double messageBurst = 200;                 // allowed above the sustained rate
  std::size_t maxQueuedBytes = 1024 * 1024;  // outgoing, per connection; more drops the peer
  double idleTimeoutSeconds = 15;            // no frame at all from the peer
  double handshakeTimeoutSeconds = 10;
  double lingerSeconds = 2;  // after a closing answer, how long what the peer still sends is read
};

struct ListenerConfig {
  std::string address = "127.0.0.1";
  unsigned short port = 0;         // 0 picks a free port
  unsigned threads = 0;            // 0: one per core, at most 8
  std::string tlsCertificateFile;  // both set: every connection speaks TLS
  std::string tlsPrivateKeyFile;
  Limits limits;
};

}  // namespace server::net
