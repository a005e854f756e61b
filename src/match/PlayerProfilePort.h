#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"

namespace Velmora {

// The device's own player profile as the game scene needs it: the coin balance, the credits of
// a match, and the events that report changes. The player profile installs the real one
// (Port<PlayerProfilePort>); by default nothing is credited or kept.
class PlayerProfilePort {
 public:
  virtual ~PlayerProfilePort() = default;
  virtual int TotalCoins() { return 0; }
  virtual void AddCoins(int /*amount*/) {}
  virtual void UpdatePlayerXP(int /*amount*/, bool /*increase*/) {}
  virtual void AddWin() {}
  virtual void AddGamePlayed() {}
  virtual void IncrementAchievement(const std::string& /*id*/, int /*count*/) {}
  // The avatar index a player's picture address stands for; the callback may never come.
  virtual void GetProfileImage(const std::string& /*playFabID*/, const std::string& /*avatarURL*/,
                               std::function<void(int avatarIndex)> /*callback*/) {}

  // Raised by the installed profile: the online balance (previous, current), and the experience
  // after each change.
  platform::Event<int, int> onPlayerCoinsUpdatedEvent;
  platform::Event<int> onPlayerXPModifiedEvent;
};

}  // namespace Velmora
