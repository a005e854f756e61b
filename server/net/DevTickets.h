#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/auth/SessionVerifier.h"
#include "server/net/Router.h"

namespace server::net {

// Test-only tickets: POST /dev/ticket?player=ID answers {"ticket": "..."} for any player id,
// with no password. The server offers it only when started with --dev-tickets; tests and the
// load tool use it where no backend login exists.
class DevTickets : public SessionVerifier {
 public:
  void Register(Router& router);
  std::string Issue(const std::string& playerId);
  std::optional<std::string> Verify(const std::string& ticket) override;

 private:
  std::mutex _mutex;
  std::unordered_map<std::string, std::string> _players;  // ticket -> player id
};

}  // namespace server::net
