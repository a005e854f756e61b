/*
 * Issues random tickets over HTTP and resolves them to player ids through one map, guarded by a
 * mutex because handlers run on several threads. A ticket can be verified repeatedly while this
 * object lives.
 */
#include "server/net/DevTickets.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "server/net/RandomHex.h"

namespace server::net {

namespace {
std::string RandomToken() {
  return "dev-" + RandomHex(24);
}

bool ValidPlayerId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    // Passing isalnum a negative char is undefined, hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}
}  // namespace

void DevTickets::Register(Router& router) {
  // The handler captures this, so the object must outlive the router's use of it.
  router.Post("/dev/ticket", [this](const HttpRequest& req) {
    auto it = req.query.find("player");
    if (it == req.query.end() || !ValidPlayerId(it->second)) {
      return JsonError(400, "player must be 1-64 letters, digits, - or _");
    }
    HttpResponse r;
    r.body = nlohmann::json{{"ticket", Issue(it->second)}, {"playerId", it->second}}.dump();
    return r;
  });
}

std::string DevTickets::Issue(const std::string& playerId) {
  // Made before locking, so generating it doesn't hold up Verify.
  std::string ticket = RandomToken();
  std::lock_guard lock(_mutex);
  _players[ticket] = playerId;
  return ticket;
}

std::optional<std::string> DevTickets::Verify(const std::string& ticket) {
  std::lock_guard lock(_mutex);
  auto it = _players.find(ticket);
  if (it == _players.end()) return std::nullopt;
  return it->second;
}

}  // namespace server::net
