#pragma once

#include "online/PunPayload.h"
#include "platform/Result.h"

namespace Velmora {

class VelmoraGame;

// What the gate knows of the room when an event arrives.
struct RoomFacts {
  int masterActor = 0;
};

// Whether an event from a peer may be applied: only the master sends the match, the roster,
// the turn and the rejoin answers; a seat's own steps come only from the device that plays the
// seat (its human's, or the master's for a computer seat); every seat, card and pile named must
// exist and fit the match. The sender is the server's stamp, never a field of the payload.
platform::Result<void> AdmitEvent(const PunEvent& event, const RoomFacts& room,
                                  const VelmoraGame* match);

// True for the codes only the master client may send.
bool IsMasterOnly(PunEvents code);

// The actor that plays a seat: its human's, or the master's for a computer seat.
int OwnerOf(const Player& seat, int masterActor);

}  // namespace Velmora
