#pragma once

#include <string>

#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "match/Port.h"
#include "menu/MenuRoomPort.h"

// What the controller's files read around them: the build's kind, the texts, the rooms.
namespace Velmora::Intro {

// This application's identity in the store.
inline constexpr const char* kApplicationId = "org.velmora.game";

// The Online build has a backend and online play; without a skin it counts as one.
inline bool OnlineBuild() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return !data || data->gameMode() == GameMode::Online;
}

inline int AvatarCount() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return data ? static_cast<int>(data->guestAvatars().size()) : 0;
}

inline bool IsAvatar(int index) {
  return index >= 0 && index < AvatarCount();
}

inline std::string GameTitle() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return data && !data->gameTitle().empty() ? data->gameTitle() : "Velmora";
}

inline std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

inline MenuRoomPort& Rooms() {
  return Port<MenuRoomPort>::Get();
}

// Advances an achievement; nothing without the backend manager's achievements.
inline void IncrementAchievement(const std::string& id, int count) {
  PlayFabManager* backend = PlayFabManager::instance.get();
  if (backend && backend->achievements) backend->achievements->IncrementAchievement(id, count);
}

}  // namespace Velmora::Intro
