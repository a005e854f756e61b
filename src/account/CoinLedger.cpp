#include "account/CoinLedger.h"

#include "account/BackendErrors.h"
#include "platform/Log.h"
#include "platform/SecureRandom.h"

namespace account {

CoinLedger::CoinLedger(Send send, std::function<bool()> canSend)
    : _send(std::move(send)), _canSend(std::move(canSend)) {}

std::string CoinLedger::NewRequestKey() {
  return platform::SecureRandomHex(32);
}

void CoinLedger::Add(std::int64_t amount) {
  if (amount == 0) return;
  _changes.push_back(CoinChange{amount, NewRequestKey()});
  if (!_inFlight && _canSend()) SendFront();
}

void CoinLedger::Flush() {
  if (!_inFlight && !_changes.empty()) SendFront();
}

void CoinLedger::Clear() {
  _changes.clear();
  _inFlight = false;
  _alive = std::make_shared<bool>(true);
}

std::int64_t CoinLedger::PendingSum() const {
  std::int64_t sum = 0;
  for (const auto& c : _changes) sum += c.amount;
  return sum;
}

void CoinLedger::SendFront() {
  _inFlight = true;
  std::weak_ptr<bool> alive = _alive;
  _send(_changes.front(), [this, alive](platform::Result<platform::CurrencyBalance> result) {
    if (alive.lock()) Answered(result);
  });
}

void CoinLedger::Answered(const platform::Result<platform::CurrencyBalance>& result) {
  _inFlight = false;
  if (_changes.empty()) return;
  if (!result && Retryable(result.error())) return;  // parked until a flush
  if (!result) {
    platform::Log::Warning("the wallet refused a change of " +
                           std::to_string(_changes.front().amount) +
                           " coins: " + result.error().message);
  }
  _changes.pop_front();
  if (!_changes.empty() && _canSend()) SendFront();
}

}  // namespace account
