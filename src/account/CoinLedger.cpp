/*
 * Queues coin changes and sends only the front one at a time. Add and Flush start a send through
 * SendFront; Answered then removes the front and sends the next, or keeps it after a retryable
 * error. A change stays queued while its answer is out, so PendingSum still counts it and a repeat
 * send carries the same request key.
 */
#include "account/CoinLedger.h"

#include <chrono>

#include "account/BackendErrors.h"
#include "platform/Log.h"
#include "platform/SecureRandom.h"

namespace account {

CoinLedger::CoinLedger(Send send, std::function<bool()> canSend)
    : _send(std::move(send)), _canSend(std::move(canSend)) {}

std::string CoinLedger::NewRequestKey() {
  return platform::SecureRandomHex(32);
}

void CoinLedger::Add(std::int64_t amount, std::string requestKey) {
  if (amount == 0) return;
  if (requestKey.empty()) requestKey = NewRequestKey();
  auto now = std::chrono::system_clock::now().time_since_epoch();
  _changes.push_back(CoinChange{amount, std::move(requestKey),
                                std::chrono::duration_cast<std::chrono::seconds>(now).count()});
  if (!_inFlight && _canSend()) SendFront();
  if (onChange) onChange();
}

void CoinLedger::Restore(CoinChange change) {
  change.carried = true;
  _changes.push_back(std::move(change));
}

void CoinLedger::MarkCarried() {
  for (auto& c : _changes) c.carried = true;
}

// _canSend is not asked here: a retry has to send while the service still counts as unreachable,
// when a check for reachability would say no.
void CoinLedger::Flush() {
  if (!_inFlight && !_changes.empty()) SendFront();
}

void CoinLedger::Clear() {
  _changes.clear();
  if (onChange) onChange();
  _inFlight = false;
  // A new token expires the weak pointer held by a send still out, so its late answer cannot
  // remove a change added after the clear.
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
  CoinChange done = std::move(_changes.front());
  _changes.pop_front();
  if (!result) {
    platform::Log::Warning("the wallet refused a change of " + std::to_string(done.amount) +
                           " coins: " + result.error().message);
  } else if (done.carried && !result->replayed && onCarriedLanded) {
    onCarriedLanded(done.amount);
  }
  if (onChange) onChange();
  if (!_changes.empty() && _canSend()) SendFront();
}

}  // namespace account
