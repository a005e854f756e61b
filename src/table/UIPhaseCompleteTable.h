#pragma once

#include <string>
#include <vector>

#include "match/Player.h"
#include "platform/Event.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velmora {

// One row of the phase-progress panel: the phase's name and a slot per player index.
class UIPhaseCompleteTableItem : public platform::Component {
 public:
  std::vector<platform::RectTransform*> _playerPositions;
  platform::Text* _phaseNameLable = nullptr;

  // Null for a player index without a slot.
  platform::RectTransform* GetPlayerRect(int playerIndex) const;
  void Init(const std::string& phaseName);
};

// The panel that opens at the start of every hand: each player's icon slides to the row of the
// phase he now plays, and a ten-second countdown ends in the hand's first turn.
class UIPhaseCompleteTable : public platform::Component {
 public:
  static constexpr const char* kCountdownRoutine = "WaitAndContinueToNextPhase";
  // A hand is about to start: from Init (or the match manager's preparing of a hand) until the
  // panel closes.
  inline static bool showingPanel = false;

  // --- set by the scene builder
  std::vector<UIPhaseCompleteTableItem*> _uiPhaseCompleteTableItems;
  std::vector<platform::RectTransform*> _playerIcons;
  std::vector<platform::RectTransform*> _playerArrows;
  std::vector<platform::Image*> _playerIconSprites;
  platform::Text* _countdownLabel = nullptr;
  platform::SceneObject* _phaseCompleteObject = nullptr;
  platform::SceneObject* _phaseStartObject = nullptr;

  void Init(const std::vector<PlayerPtr>& players, bool isPhaseComplete);
  void ClosePanelAndContinue();
  int CountDownTime() const { return countDownTime; }
  // "N: first part + second part" of a phase (0-based), in the current language.
  static void AppendPhaseText(std::string& out, int phase);
  // Whether a countdown runs right now (at most one does).
  bool IsCountingDown() const { return IsRoutineRunning(kCountdownRoutine); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  static constexpr float kIconSlideTime = 2.0f;
  void PlaceIcons(const std::vector<PlayerPtr>& players);
  void WriteRowTexts();
  void MoveIcon(int index, int row, float seconds);
  // Stops the running countdown first: a panel never counts twice.
  void StartCountdown();
  platform::Task<> WaitAndContinueToNextPhase(platform::CancellationToken token);
  // Closes at once when too little is left, else counts on from countDownTime.
  void ResumeCountdown();

  std::string _phaseNameSB;
  int phaseStartTime = 0;
  int countDownTime = 0;
  // Between Init and the close: only an open panel counts, resumes or closes.
  bool _open = false;
  // Unscaled engine time when the application went to the background; unset while in front.
  double pauseTime = -1;
  // Back from the background on another screen: the count goes on when the table shows.
  bool _resumeOnGameplay = false;
  platform::Subscription _uiState;
};

}  // namespace Velmora
