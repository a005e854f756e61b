/*
 * Passes calls from the room manager down to the real room client and its callbacks back up, with
 * the world told of events on the way. RaiseEvent notes a send with World::OnSend, and OnEvent on
 * the receiving device takes that note off the queue with World::OnReceive. A turn number from
 * OnReceive makes the device record its match before the manager sees the event.
 */
#include "SimLink.h"

#include "Device.h"
#include "World.h"
#include "match/RoomPort.h"
#include "online/PunPayload.h"

namespace onlinesim {

namespace rooms = platform::rooms;

SimLink::SimLink(World& world, Device& device) : _world(world), _device(device) {}

void SimLink::SetCallbacks(rooms::RoomCallbacks* callbacks) {
  _manager = callbacks ? callbacks : &_none;
  _real.SetCallbacks(callbacks ? this : nullptr);
}

bool SimLink::RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                         const rooms::RaiseEventOptions& options) {
  if (!_real.InRoom()) return false;
  // Noted before the send, so the entry is already queued and timed by the time the event can
  // arrive.
  _world.OnSend(_device, code, options);
  return _real.RaiseEvent(code, std::move(content), options);
}

void SimLink::Probe() {
  if (!_real.InRoom()) return;
  rooms::RaiseEventOptions toSelf;
  toSelf.receivers = rooms::Receivers::Targets;
  toSelf.targetActors = {_device.actor()};
  // Sent past World::OnSend, so a probe raises no count and leaves no entry in flight; OnEvent has
  // to stop it before OnReceive for the same reason.
  _real.RaiseEvent(kProbe, std::nullopt, toSelf);
}

void SimLink::Cut() {
  if (!_real.IsConnected()) return;
  // Set before Disconnect, because OnDisconnected reads it to tell a cut from an ordinary
  // disconnect.
  _cutting = true;
  _real.Disconnect();
}

void SimLink::OnDisconnected(rooms::DisconnectCause cause) {
  if (_cutting) {
    _cutting = false;
    cause = rooms::DisconnectCause::ConnectionLost;
  }
  _world.DropInFlight(_device);
  _rejoining = true;
  _manager->OnDisconnected(cause);
}

void SimLink::OnJoinedRoom() {
  // The exchange clears the flag, so one lost link counts one rejoin at most and a first join
  // counts none.
  if (std::exchange(_rejoining, false)) ++_device.report.rejoins;
  _manager->OnJoinedRoom();
}

void SimLink::OnPlayerLeft(const rooms::RoomPlayer& p) {
  _manager->OnPlayerLeft(p);
}

void SimLink::OnMasterClientSwitched(const rooms::RoomPlayer& p) {
  ++_device.report.masterChanges;
  _manager->OnMasterClientSwitched(p);
}

void SimLink::OnEvent(std::uint8_t code, const std::optional<std::string>& content,
                      std::int32_t sender) {
  if (code == kProbe) {
    if (sender == _device.actor()) ++_probesAnswered;
    return;
  }
  // The record at the start of a turn is taken before the turn changes anything.
  if (int turn = _world.OnReceive(_device, code, sender)) {
    // The master moved its own index when it gave the turn; every copy is compared as it
    // will stand with the seat the event names.
    auto given = Velmora::DecodeEvent(code, content, sender);
    // The content may fail to decode or hold no int; the record is then made with -2 in place of a
    // seat.
    const int* seat = given ? given->As<int>() : nullptr;
    _world.turns[turn].records[&_device] = _device.Record(seat ? *seat : -2);
  }
  _manager->OnEvent(code, content, sender);
}

}  // namespace onlinesim
