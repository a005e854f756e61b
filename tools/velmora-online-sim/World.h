#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/rooms/RoomTypes.h"

namespace onlinesim {

class Device;

// What the simulator follows across the devices of one match: events in flight (for their
// latency and for which turn a turn event starts), each device's record at every turn start,
// and the counts of the summary.
class World {
 public:
  using SteadyClock = std::chrono::steady_clock;
  // A turn start is compared by its number; the first turn of a match is 1.
  struct TurnRecord {
    const Device* sender = nullptr;
    std::map<const Device*, std::string> records;
  };

  std::vector<Device*> devices;  // the match's devices, killed ones removed
  std::vector<double> latenciesMs;
  std::map<int, TurnRecord> turns;
  int events = 0;
  int sendsSinceBarrier = 0;
  int turnsStarted = 0;

  // A device raises an event; the receivers the room will give it to are noted.
  void OnSend(const Device& from, std::uint8_t code, const platform::rooms::RaiseEventOptions& to);
  // An event reached a device; answers the number of the turn it starts (SET_TURN), or 0.
  int OnReceive(const Device& at, std::uint8_t code, int senderActor);
  // Events in flight to or from the device are lost (its link went).
  void DropInFlight(const Device& device);
  void Forget(const Device& device);
  void ResetMatch();

 private:
  struct InFlight {
    std::uint8_t code;
    SteadyClock::time_point sent;
    int turn;
  };
  const Device* ByActor(int actor) const;
  std::map<std::pair<const Device*, const Device*>, std::deque<InFlight>> _inFlight;
};

}  // namespace onlinesim
