#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/backend/BackendTypes.h"

namespace account {

// One change of the coin balance on its way to the backend's wallet. The request key makes
// the wallet apply it once however often it is sent.
struct CoinChange {
  std::int64_t amount = 0;  // above 0: added, below 0: taken
  std::string requestKey;
  std::int64_t made = 0;  // seconds since the epoch
  // Made before the balance on screen was read from the account (an earlier run, or before the
  // last login): that balance holds it only if the wallet had already applied it.
  bool carried = false;
};

// The coin changes not yet confirmed by the wallet, sent one at a time in the order they were
// made (a spend must not overtake the credit that pays for it). A change that does not reach
// the service is parked until Flush, which sends it again with the same key. A change the
// wallet refuses is dropped: the balance on screen is not corrected (the next login brings the
// wallet's balance). A carried change the wallet applies only now (not a replay) is handed to
// onCarriedLanded, so the balance on screen can take it too.
class CoinLedger {
 public:
  using Done = std::function<void(platform::Result<platform::CurrencyBalance>)>;
  using Send = std::function<void(const CoinChange&, Done)>;

  CoinLedger(Send send, std::function<bool()> canSend);

  // amount 0 is nothing to send. An empty request key gets a fresh one.
  void Add(std::int64_t amount, std::string requestKey = {});
  // A change kept from an earlier run: carried, parked until a flush.
  void Restore(CoinChange change);
  // Every change waiting now was made before the balance that is about to be read.
  void MarkCarried();
  void Flush();
  void Clear();

  std::size_t PendingCount() const { return _changes.size(); }
  const std::deque<CoinChange>& Pending() const { return _changes; }
  std::int64_t PendingSum() const;
  bool Busy() const { return _inFlight; }

  // A fresh idempotency key: 32 hex characters from the system's random source.
  static std::string NewRequestKey();

  std::function<void()> onChange;
  std::function<void(std::int64_t amount)> onCarriedLanded;

 private:
  void SendFront();
  void Answered(const platform::Result<platform::CurrencyBalance>& result);

  Send _send;
  std::function<bool()> _canSend;
  std::deque<CoinChange> _changes;
  bool _inFlight = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace account
