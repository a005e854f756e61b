#pragma once

#include <string>

namespace Velmora {

// A private room's code: three symbols drawn from a cryptographically random source over digits
// and capital letters, then the seat count, so codes can't be guessed from the time they were
// made. Four characters for 2 to 9 seats.
std::string NewPrivateRoomCode(int maxPlayers);

// A random room's name: the play mode, the local time and a random tag, so two rooms made in
// the same second never share a name.
std::string NewRandomRoomName(const std::string& playModeName);

// n symbols of [0-9A-Z] from the system's cryptographic source.
std::string RandomSymbols(int n);

}  // namespace Velmora
