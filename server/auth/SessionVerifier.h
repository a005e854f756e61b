#pragma once

#include <optional>
#include <string>

namespace server {

// Turns a session ticket from a backend login into the player it was issued to. The room
// service and the push relay accept a connection only with a ticket this verifies.
class SessionVerifier {
 public:
  virtual ~SessionVerifier() = default;
  // The player id of a valid, unexpired ticket; nothing otherwise. Thread-safe.
  virtual std::optional<std::string> Verify(const std::string& ticket) = 0;
};

}  // namespace server
