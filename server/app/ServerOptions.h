#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/net/Limits.h"
#include "server/net/ServiceContext.h"
#include "server/rooms/RoomConfig.h"

namespace server::app {

// Everything velmora-server is started with: flags, and a config file of "name = value" lines
// using the same names (flags win over the file).
struct ServerOptions {
  ServerOptions() { listener.port = 7350; }
  net::ListenerConfig listener;
  StoreAddress store;
  std::string storeText = "sqlite:velmora-server.db";
  std::string backendConfig;
  std::string publicAddress;  // ws://host:port as clients reach this node; empty: from listen
  bool devTickets = false;
  rooms::RoomConfig rooms;
  std::string logLevel = "info";
  bool help = false;
};

// Parses --listen HOST:PORT (or [v6]:PORT).
bool ParseListen(const std::string& text, std::string& address, unsigned short& port);
// Parses a --store value; null when it's neither sqlite:PATH nor a PostgreSQL URL.
std::optional<StoreAddress> ParseStore(const std::string& text);

// Fills options from argv (argv[0] skipped) and the file named by --config. Returns the
// problems found; empty means usable.
std::vector<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& out);

std::string UsageText();

}  // namespace server::app
