#pragma once

#include <string_view>

namespace Velmora {

// A private room's code as the player types it: exactly four characters and not all blank. It is
// sent as typed (no trimming, no change of case), since the room service matches it exactly.
inline constexpr std::size_t kRoomCodeLength = 4;
bool IsValidRoomCode(std::string_view typed);

}  // namespace Velmora
