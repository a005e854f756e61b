#pragma once

#include <string>

#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "match/Port.h"
#include "menu/MenuRoomPort.h"

// What the controller's files read around them: the build's kind, the texts, the rooms.
namespace Velmora::Intro {

// The Online build has a backend and online play; without a skin it counts as one.
inline bool OnlineBuild() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return !data || data->gameMode() == GameMode::Online;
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
