/*
 * Pairs each event sent with its arrival to measure latency and to number the turns. OnSend works
 * out who will receive the event and queues one entry per sender and receiver; OnReceive takes
 * entries off the same queue in order. This relies on events between two devices arriving in the
 * order they were sent. Devices are known by address, so one must be forgotten before it is
 * destroyed.
 */
#include "World.h"

#include <algorithm>

#include "Device.h"
#include "match/RoomPort.h"

namespace onlinesim {

namespace rooms = platform::rooms;

const Device* World::ByActor(int actor) const {
  for (const Device* d : devices) {
    if (d->actor() == actor) return d;
  }
  return nullptr;
}

void World::OnSend(const Device& from, std::uint8_t code, const rooms::RaiseEventOptions& to) {
  ++events;
  ++sendsSinceBarrier;
  const rooms::RoomInfo* room = from.room();
  if (!room) return;
  int turn = 0;
  // Counted up before use, so turns begin at 1 and 0 is free to mean that the event starts no
  // turn.
  if (code == static_cast<std::uint8_t>(Velmora::PunEvents::SET_TURN)) turn = ++turnsStarted;
  if (turn) turns[turn].sender = &from;
  const auto now = SteadyClock::now();
  for (const auto& [actor, player] : room->players) {
    if (player.isInactive) continue;
    const bool self = actor == from.actor();
    bool gets = false;
    switch (to.receivers) {
      case rooms::Receivers::Others:
        gets = !self;
        break;
      case rooms::Receivers::All:
        gets = true;
        break;
      case rooms::Receivers::MasterClient:
        gets = actor == room->masterClientId;
        break;
      case rooms::Receivers::Targets:
        gets = std::find(to.targetActors.begin(), to.targetActors.end(), actor) !=
               to.targetActors.end();
        break;
    }
    // An actor without a device in the list, such as one that was killed, gets no entry.
    const Device* receiver = gets ? ByActor(actor) : nullptr;
    if (receiver) _inFlight[{&from, receiver}].push_back({code, now, turn});
  }
}

int World::OnReceive(const Device& at, std::uint8_t code, int senderActor) {
  const Device* sender = ByActor(senderActor);
  if (!sender) return 0;
  auto& queue = _inFlight[{sender, &at}];
  // Events lost with a cut link leave their entries behind; they are passed over.
  while (!queue.empty() && queue.front().code != code) queue.pop_front();
  // With codes 5, 7, 7 queued, an arriving 7 drops the 5 and takes the first 7. A code that is not
  // queued empties the queue and ends here.
  if (queue.empty()) return 0;
  const InFlight sent = queue.front();
  queue.pop_front();
  latenciesMs.push_back(
      std::chrono::duration<double, std::milli>(SteadyClock::now() - sent.sent).count());
  return sent.turn;
}

void World::Forget(const Device& device) {
  DropInFlight(device);
  std::erase(devices, &device);
}

void World::DropInFlight(const Device& device) {
  for (auto it = _inFlight.begin(); it != _inFlight.end();) {
    if (it->first.first == &device || it->first.second == &device) {
      it = _inFlight.erase(it);
    } else {
      ++it;
    }
  }
}

// The event count and latencies are kept, so they add up over all matches.
void World::ResetMatch() {
  _inFlight.clear();
  turns.clear();
  devices.clear();
  turnsStarted = 0;
  sendsSinceBarrier = 0;
}

}  // namespace onlinesim
