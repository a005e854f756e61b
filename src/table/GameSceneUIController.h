#pragma once

#include "match/TableViewPort.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/ui/Text.h"
#include "ui/UIController.h"

namespace Velmora {
class Player;
class UIGameOverPanel;
class UIPhaseCompleteTable;
}  // namespace Velmora

// The game scene's controller: the gameplay, pause and game-over screens, the coins and ping
// labels, the screen fade, the phase panel's show and hide, the back key, quitting, the sound
// switches, the rules, how-to-play and chat windows, the start-of-match credits, and the end of
// the match: the countdown to the next one or the way back to the menu. It is the match's
// scene-controller port while it is enabled. Definitions: GameSceneUIController.cpp (scene,
// keys, pause, quit, windows, labels), GameSceneGameOver.cpp (game over, next match, leavers,
// background).
class GameSceneUIController : public UIController, public Velmora::SceneControllerPort {
 public:
  static constexpr const char* SCREENINANIMATION = "screen_in";
  static constexpr const char* SCREENOUTANIMATION = "screen_out";
  static constexpr const char* kRestartRoutine = "RestartGameWithCountdown";
  static constexpr const char* kContinueToMainMenu = "ContinueToMainMenu";
  static constexpr int kGameOverCountdown = 11;
#ifdef NDEBUG
  static constexpr bool kDevelopmentBuild = false;
#else
  static constexpr bool kDevelopmentBuild = true;
#endif

  // --- set by the scene builder
  platform::Text* gamePlayScreenCoinsLabel = nullptr;
  platform::Text* pingLabel = nullptr;
  platform::Text* gameRestartCountdownLabel = nullptr;
  Velmora::UIPhaseCompleteTable* _uiPhaseCompleteTable = nullptr;
  platform::ClipPlayer* screnFadeAnimation = nullptr;
  platform::SceneObject* toggleMusicTickMark = nullptr;
  platform::SceneObject* toggleSFXTickMark = nullptr;
  platform::SceneObject* chatButton = nullptr;
  Velmora::UIGameOverPanel* uiGameOverPanel = nullptr;
  bool developmentBuild = kDevelopmentBuild;

  Velmora::UIPhaseCompleteTable* UIPhaseCompleteTable() const {
    return _uiPhaseCompleteTable;
  }
  bool gamePaused() const {
    return _gamePaused;
  }
  bool didGoBackToMainMenu() const {
    return _didGoBackToMainMenu;
  }
  int gameOverCountDownTime() const {
    return _gameOverCountDownTime;
  }

  void InitApp() override;
  void HandleBack() override;
  void TogglePauseScreen();
  void QuitGame();
  void DoQuit();
  void ContinueToMainMenu();
  void ToggleMusic();
  void ToggleSFX();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowChatWindow();
  void CloseChatWindow();
  void HidePhaseCompletePanel();
  void RestartGameWithCountdown();
  void GobackToMainMenuFromGameOverScreen(float delay);
  void ShowPlayerLeftToast(const Velmora::Player& leftPlayer);
  void RetryGame() {}

  // --- the match's scene-controller port
  bool IsHudSceneLoaded() const override {
    return true;
  }
  void ShowScreenFadeInAnimation() override;
  void HideScreenFadeInAnimation() override;
  void ShowPhaseCompletePanel(bool isPhaseComplete) override;
  void SetPhasePanelShowing(bool showing) override;
  bool IsPhasePanelShowing() const override;
  double PhasePanelCountdown() const override;
  void ShowGameOverScreen() override;
  void OnAppPause(bool paused) override;
  bool IsGameplayScreenShowing() const override;
  bool IsGameOverScreenShowing() const override;
  void LoadIntroScene() override {
    ContinueToMainMenu();
  }
  void OnDisconnectedInGameOverScreen() override;
  void OnPhotonPlayerLeftTheRoom(Velmora::Player* player) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void TriggerPlayGameAchievements();
  void OnPlayerCoinsUpdated(int previous, int current);
  void OnPhotonPingBroadcast(int ping);
  void OnPlayerXPModified(int xp);
  void ShowSoundTickMarks();
  void ShowGameOverPanel();
  // Private rooms end when a player is missing; false when this one has.
  bool PrivateRoomShortOfPlayers(bool onlyWhenFewer) const;
  void LeaveShortRoom();
  platform::Task<> RestartCountdown(platform::CancellationToken token);
  platform::Task<> ShowGameOverScreenWhenFree(platform::CancellationToken token);

  bool _gamePaused = false;
  bool _didGoBackToMainMenu = false;
  bool _quitting = false;
  bool _gameOverShown = false;
  bool _restoredMatch = false;
  // Unscaled engine time when the application went to the background; unset while in front.
  double pauseTime = -1;
  int _gameOverCountDownTime = kGameOverCountdown;
  // Seconds of the restart countdown already shown; the countdown goes on from here.
  int _restartStep = 0;
  bool _restartSuspended = false;
  Velmora::SceneControllerPort* _previousScenePort = nullptr;
  platform::Subscription _offlineCoins, _onlineCoins, _ping, _xp;
};
