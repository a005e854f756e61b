/*
 * Grants a join attempt only when both the player's gate and the source address's gate have one
 * available, under a single mutex.
 */
#include "server/rooms/JoinLimiter.h"

namespace server::rooms {

net::RateGate& JoinLimiter::GateOf(std::unordered_map<std::string, net::RateGate>& gates,
                                   const std::string& key, double rate, double burst,
                                   Clock::time_point now) {
  // Rate and burst matter only when the key is new; an existing gate keeps its state.
  return gates.try_emplace(key, rate, burst, now).first->second;
}

bool JoinLimiter::Take(const std::string& player, const std::string& address,
                       Clock::time_point now) {
  std::lock_guard lock(_mutex);
  auto& mine =
      GateOf(_players, player, _config.joinAttemptsPerSecond, _config.joinAttemptBurst, now);
  auto& from = GateOf(_addresses, address, _config.joinAttemptsPerAddressPerSecond,
                      _config.joinAttemptBurstPerAddress, now);
  // Both are tested before either is charged, so an exhausted address doesn't cost the player an
  // attempt.
  if (!mine.Available(now) || !from.Available(now)) return false;
  mine.Take(now);
  from.Take(now);
  return true;
}

void JoinLimiter::Forget(Clock::time_point now) {
  std::lock_guard lock(_mutex);
  for (auto* gates : {&_players, &_addresses})
    std::erase_if(*gates, [now](auto& entry) { return entry.second.Full(now); });
}

}  // namespace server::rooms
