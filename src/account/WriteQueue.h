#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace account {

// One write of a value that the backend keeps as the latest of its key.
struct UpdateUserData {
  std::string key;
  std::string value;
  bool isPrivate = true;
};

// The backend's latest-value writes (user data, statistics, the profile's name and avatar).
// At most one send per key is in flight; a newer value waits for it and replaces any older
// value waiting, so an older write never lands after a newer one. A write put while sending is
// not allowed, or whose send does not reach the service, is parked until Flush; a write the
// server refuses is dropped.
class WriteQueue {
 public:
  using Done = std::function<void(platform::Result<void>)>;
  using Send = std::function<void(const UpdateUserData&, Done)>;

  // canSend says whether a send may go out now; a write put while it says no is parked.
  WriteQueue(Send send, std::function<bool()> canSend);

  void Put(UpdateUserData write);
  // A write kept from an earlier run: parked until a flush.
  void Restore(UpdateUserData write);
  // Sends every parked write (also when canSend says no: a flush is how a caller probes).
  void Flush();
  void Clear();

  std::size_t PendingCount() const { return _slots.size(); }
  std::size_t ParkedCount() const;
  // The newest value of every key not yet confirmed by the backend.
  std::vector<UpdateUserData> Pending() const;
  // Runs whenever the set of pending writes changes.
  std::function<void()> onChange;

 private:
  struct Slot {
    UpdateUserData sending;
    std::optional<UpdateUserData> waiting;
    bool inFlight = false;
  };
  void SendSlot(const std::string& key, Slot& slot);
  void Answered(const std::string& key, const platform::Result<void>& result);

  Send _send;
  std::function<bool()> _canSend;
  std::map<std::string, Slot> _slots;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace account
