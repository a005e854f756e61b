#pragma once

#include "platform/scene/SceneManager.h"

// The game program's scenes: the boot scene with the run's persistent managers, the straight
// starts onto an offline or an online match, the menu and the table. Programs that run the
// whole game (the game itself, the two-player test's clients) register the same ones.
namespace program {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kOfflineBootScene = "OfflineBoot";
inline constexpr const char* kOnlineBootScene = "OnlineBoot";

// `onlineSeats`: the seat count of the online start's random room.
void RegisterProgramScenes(platform::SceneManager& scenes, int onlineSeats);

}  // namespace program
