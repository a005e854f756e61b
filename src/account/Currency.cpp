/*
 * Applies coin changes to the device's balance at once and then passes them on. The event gives
 * listeners the old and new balance, while Record hands the difference to PlayFabManager and
 * stores the new total in the preferences. Credit skips the send, because the wallet already holds
 * that change.
 */
#include "account/Currency.h"

#include <algorithm>

#include "account/PlayFabManager.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"

namespace {

void CoinSound() {
  if (SoundManager* sound = SoundManager::instance.get()) {
    sound->PlayOneShot(AudioClips::CoinJingle, 1.0f);
  }
}

// The wallet gets the change the balance really made, so a spend clamped at 0 never asks the
// wallet for coins the device did not take.
void Record(int oldCoins, int newCoins, const std::string& requestKey = {}) {
  if (PlayFabManager* manager = PlayFabManager::instance.get()) {
    // Spending 50 out of 30 coins arrives here as 0 - 30 = -30.
    manager->ChangeVirtualCurrency(newCoins - oldCoins, requestKey);
  }
  PlayerPreference::coins(newCoins);
}

// Callers add in long long, so 2,000,000,000 + 500,000,000 does not overflow an int before it is
// cut to 2,000,000,000; 30 - 50 becomes 0.
int Clamped(long long value) {
  return static_cast<int>(std::clamp<long long>(value, 0, 2'000'000'000));
}

}  // namespace

Currency::Currency(int initialCoins) : _totalCoins(std::max(initialCoins, 0)) {
  OnPlayerCoinsUpdatedEvent.Invoke(0, _totalCoins);
}

void Currency::totalCoins(int value) {
  _totalCoins = std::max(value, 0);
}

void Currency::AddCoins(int amount, const std::string& requestKey) {
  int old = _totalCoins;
  _totalCoins = Clamped(static_cast<long long>(old) + amount);
  OnPlayerCoinsUpdatedEvent.Invoke(old, _totalCoins);
  CoinSound();
  Record(old, _totalCoins, requestKey);
}

void Currency::SubtractCoins(int amount) {
  int old = _totalCoins;
  _totalCoins = Clamped(static_cast<long long>(old) - amount);
  CoinSound();
  OnPlayerCoinsUpdatedEvent.Invoke(old, _totalCoins);
  Record(old, _totalCoins);
}

void Currency::Credit(int amount) {
  int old = _totalCoins;
  _totalCoins = Clamped(static_cast<long long>(old) + amount);
  OnPlayerCoinsUpdatedEvent.Invoke(old, _totalCoins);
  PlayerPreference::coins(_totalCoins);
}
