#pragma once

#include <functional>
#include <vector>

#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"

namespace Velmora {

class TableManager;

// The game scene: the table with its seats, deck and discard pile, the card pool and the match
// manager, on a canvas scaled for the screen's shape. "GameSceneHUD" is the canvas above it with
// the scene's controller, screens and panels (BuildGameSceneUI); later parts register here.
struct GameSceneParts {
  platform::RectTransform* canvas = nullptr;
  TableManager* manager = nullptr;
};

// Builders of the HUD scene's content, called with its canvas in order of registration.
std::vector<std::function<void(platform::RectTransform& hudCanvas)>>& GameSceneHudBuilders();

GameSceneParts BuildGameScene();
void BuildGameSceneHud();
void RegisterGameScenes(platform::SceneManager& scenes);

}  // namespace Velmora
