#pragma once

#include <string>

#include "platform/Event.h"

// The online coin balance, never below zero. It changes at once on the device; each change is
// also sent to the backend's wallet (in order, applied once) and kept in the preferences. The
// next login reply brings the wallet's balance.
class Currency {
 public:
  using OnPlayerCoinsUpdated = platform::Event<int, int>;
  // (old, new) on every change, and (0, balance) when a balance is made.
  static inline OnPlayerCoinsUpdated OnPlayerCoinsUpdatedEvent;

  explicit Currency(int initialCoins);

  int totalCoins() const { return _totalCoins; }
  void totalCoins(int value);

  void AddCoins(int amount, const std::string& requestKey = {});
  void SubtractCoins(int amount);
  // A change the wallet has just applied that this balance did not hold yet (made before it
  // was read): shown and kept, not sent again.
  void Credit(int amount);

 private:
  int _totalCoins = 0;
};
