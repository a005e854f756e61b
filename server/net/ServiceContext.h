#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/auth/SessionVerifier.h"
#include "server/net/Router.h"

namespace server {

// Where the server keeps its data, from --store: "sqlite:PATH" or a PostgreSQL connection
// string ("postgresql://..." or "postgres://...").
struct StoreAddress {
  enum class Kind { Sqlite, Postgres };
  Kind kind = Kind::Sqlite;
  std::string location;  // the file path, or the whole connection string
  int connections = 8;   // PostgreSQL: the backend's pool (SQLite has its own one writer)
};

// What a service library is handed at start-up to join the server: it registers its HTTP
// routes and WebSocket endpoints on the router (before the listener starts) and may install
// the verifier that checks the tickets of room and push connections.
struct ServiceContext {
  net::Router& router;
  StoreAddress store;
  std::shared_ptr<SessionVerifier> verifier;
  std::string backendConfig;  // --backend-config: the backend's JSON file, empty for defaults
  // Where clients reach this server, "ws://host:port" (asked once it listens); a node of
  // several names itself so when it sends a client on to another.
  std::function<std::string()> address;
};

}  // namespace server
