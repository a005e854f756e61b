#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "server/net/RateGate.h"
#include "server/rooms/RoomConfig.h"

namespace server::rooms {

// Joins by name and rejoins, counted per player and per source address across connections:
// a client that reconnects, or many tickets from one machine, can't sweep room codes.
// Thread-safe.
class JoinLimiter {
 public:
  using Clock = net::RateGate::Clock;

  explicit JoinLimiter(const RoomConfig& config) : _config(config) {}

  // Takes one attempt from both the player's and the address's allowance, or none.
  bool Take(const std::string& player, const std::string& address, Clock::time_point now);
  // Forgets the allowances that have refilled, so idle players and addresses cost nothing.
  void Forget(Clock::time_point now);

 private:
  net::RateGate& GateOf(std::unordered_map<std::string, net::RateGate>& gates,
                        const std::string& key, double rate, double burst, Clock::time_point now);

  const RoomConfig& _config;
  std::mutex _mutex;
  std::unordered_map<std::string, net::RateGate> _players, _addresses;
};

}  // namespace server::rooms
