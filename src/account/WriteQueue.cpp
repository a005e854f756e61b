/*
 * Keeps one slot per key, which is either in flight or parked. Put, Flush and the answer to an
 * earlier send can each start a send, and SendSlot marks the slot before handing over its value. A
 * slot disappears when its last value is confirmed or refused.
 */
#include "account/WriteQueue.h"

#include "account/BackendErrors.h"
#include "platform/Log.h"

namespace account {

WriteQueue::WriteQueue(Send send, std::function<bool()> canSend)
    : _send(std::move(send)), _canSend(std::move(canSend)) {}

void WriteQueue::Put(UpdateUserData write) {
  // Copied first, since write is moved from before the key is used again.
  std::string key = write.key;
  Slot& slot = _slots[key];
  if (slot.inFlight) {
    // With A in flight, putting B and then C leaves only C waiting; A's answer then sends C.
    slot.waiting = std::move(write);
  } else {
    slot.sending = std::move(write);
    if (_canSend()) SendSlot(key, slot);
  }
  if (onChange) onChange();
}

void WriteQueue::Restore(UpdateUserData write) {
  std::string key = write.key;
  // Replaces the slot's value without looking at its state, so restore a key before putting newer
  // values for it.
  _slots[key].sending = std::move(write);
}

void WriteQueue::Flush() {
  // The keys are collected first because a send that answers at once may erase its slot during the
  // loop.
  std::vector<std::string> parked;
  for (const auto& [key, slot] : _slots) {
    if (!slot.inFlight) parked.push_back(key);
  }
  for (const auto& key : parked) {
    auto it = _slots.find(key);
    if (it != _slots.end() && !it->second.inFlight) SendSlot(key, it->second);
  }
}

void WriteQueue::Clear() {
  _slots.clear();
  if (onChange) onChange();
  _alive = std::make_shared<bool>(true);  // answers of the old sends find nothing to update
}

std::size_t WriteQueue::ParkedCount() const {
  std::size_t n = 0;
  for (const auto& [key, slot] : _slots) n += slot.inFlight ? 0 : 1;
  return n;
}

std::vector<UpdateUserData> WriteQueue::Pending() const {
  std::vector<UpdateUserData> out;
  for (const auto& [key, slot] : _slots) out.push_back(slot.waiting ? *slot.waiting : slot.sending);
  return out;
}

void WriteQueue::SendSlot(const std::string& key, Slot& slot) {
  slot.inFlight = true;
  std::weak_ptr<bool> alive = _alive;
  _send(slot.sending, [this, alive, key](platform::Result<void> result) {
    if (alive.lock()) Answered(key, result);
  });
}

void WriteQueue::Answered(const std::string& key, const platform::Result<void>& result) {
  auto it = _slots.find(key);
  if (it == _slots.end()) return;
  Slot& slot = it->second;
  slot.inFlight = false;
  if (!result && !Retryable(result.error())) {
    platform::Log::Warning("backend refused the write of " + key + ": " + result.error().message);
  }
  if (slot.waiting) {
    // The waiting value goes next whatever became of the old one. Pending() already reported it,
    // so onChange isn't called.
    slot.sending = std::move(*slot.waiting);
    slot.waiting.reset();
  } else if (result || !Retryable(result.error())) {
    _slots.erase(it);
    if (onChange) onChange();
    return;
  } else {
    return;  // parked: the service coming back, or a new login, flushes it
  }
  if (_canSend()) SendSlot(key, slot);
}

}  // namespace account
