#pragma once

#include "match/PlayerProfileCC.h"

namespace Velmora {

// The player's own profile and the pool of computer profiles, as the match needs them.
class ProfilePort {
 public:
  virtual ~ProfilePort() = default;
  // The local player's card as it stands now (name, avatar, coins).
  virtual PlayerProfileCC LocalProfileCard();
  // A computer seat's card from the skin's name pool.
  virtual PlayerProfileCC RandomComputerProfile(bool forOnline);

 private:
  int _nextName = -1;
};

}  // namespace Velmora
