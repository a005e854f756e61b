#pragma once

#include "platform/ui/RectTransform.h"

class GameSceneUIController;

namespace Velmora {

class UIBetSelectionPanel;
class UIGameOverPanel;
class UIPhaseCompleteTable;

// The game scene's HUD on its canvas: the controller with the gameplay, pause and game-over
// screens, the rules, how-to-play and chat windows, the phase-progress panel and the screen fade.
// The dialog overlay is the game scene's own. Everything is drawn in code; sizes are for a
// 1280x720 reference canvas.
GameSceneUIController* BuildGameSceneUI(platform::RectTransform* canvas);

// The parts, each under `parent` (used by the HUD and by the menu's bet window).
UIPhaseCompleteTable* BuildPhaseCompletePanel(platform::RectTransform* parent);
UIGameOverPanel* BuildGameOverPanel(platform::RectTransform* parent);
UIBetSelectionPanel* BuildBetSelectionPanel(platform::RectTransform* parent);

}  // namespace Velmora
