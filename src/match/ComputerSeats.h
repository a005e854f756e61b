#pragma once

// Test and simulator switch: the computer plays the local seat of an offline match too. Players
// never see it; a match made with it on has no human seat.
namespace Game {
inline bool computerPlaysLocalSeat = false;
}  // namespace Game
