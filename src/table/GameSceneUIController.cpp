/*
 * Runs the game scene's HUD from setup to the way back to the menu. While enabled, the controller
 * is the match's scene port and listens for coin, ping and XP events; disabling it undoes both.
 * InitApp has to note whether the match was restored before the match sets itself up, and the
 * start credits, a second later, depend on that note. TogglePauseScreen and ShowPhaseCompletePanel
 * change _gamePaused and the screen together, so the two stay in step. Leaving runs from QuitGame
 * through DoQuit to a delayed ContinueToMainMenu, and one-way flags make repeated calls do
 * nothing.
 */
#include "table/GameSceneUIController.h"

#include <algorithm>

#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"
#include "core/StartUp.h"
#include "match/MatchContext.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "table/HudBasics.h"
#include "table/MatchCredits.h"
#include "table/UIPhaseCompleteTable.h"
#include "ui/DialogBox.h"
#include "ui/TransitionLock.h"

using Velmora::Ctx::PlayerProfile;
using Velmora::Ctx::Room;
using Velmora::Hud::Loc;

namespace {

constexpr float kProbeDelay = 5;
constexpr float kStartCreditsDelay = 1;
constexpr double kQuitDelay = 1;
constexpr int kStartExperience = 100;
constexpr float kPanelFadeTime = 0.5f;
constexpr float kCoinsTweenTime = 1;
constexpr float kCoinsTweenDelay = 0.1f;
constexpr const char* kPlayAchievements[] = {"play1game", "play25games", "play50games"};
constexpr const char* kLevelAchievements[] = {"completelevel2", "completelevel5",
                                              "completelevel10"};

// An installed switch reader wins; without one the saved preference decides, so the tick marks
// have a value even when nothing has set the hook.
bool MusicOn() {
  const auto& read = SoundManager::switches.isMusicEnabled;
  return read ? read() : PlayerPreference::isMusicEnabled();
}

bool SfxOn() {
  const auto& read = SoundManager::switches.isSFXEnabled;
  return read ? read() : PlayerPreference::isSFXEnabled();
}

void SetActive(platform::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// --- life of the scene

void GameSceneUIController::Awake() {
  UIController::Awake();
  // DoQuit schedules its last step by this name, so the name has to be bound before a quit can
  // happen.
  DefineMethod(kContinueToMainMenu, [this] { ContinueToMainMenu(); });
}

void GameSceneUIController::OnEnable() {
  UIController::OnEnable();
  // Install hands back the port that was there before, kept so that OnDisable can put it back.
  _previousScenePort = Velmora::Port<Velmora::SceneControllerPort>::Install(this);
  // One handler serves both the offline and the online coin events, so either source drives the
  // same label.
  auto coins = [this](int previous, int current) { OnPlayerCoinsUpdated(previous, current); };
  _offlineCoins = PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.Subscribe(coins);
  _onlineCoins = PlayerProfile().onPlayerCoinsUpdatedEvent.Subscribe(coins);
  _ping =
      Room().onPhotonPingBroadcastEvent.Subscribe([this](int ms) { OnPhotonPingBroadcast(ms); });
  _xp =
      PlayerProfile().onPlayerXPModifiedEvent.Subscribe([this](int xp) { OnPlayerXPModified(xp); });
}

void GameSceneUIController::OnDisable() {
  UIController::OnDisable();
  // Restored only while this controller is still the installed port; if another has taken over
  // since, putting the old one back would displace it.
  if (&Velmora::Port<Velmora::SceneControllerPort>::Get() == this)
    Velmora::Port<Velmora::SceneControllerPort>::Install(_previousScenePort);
  _offlineCoins.Reset();
  _onlineCoins.Reset();
  _ping.Reset();
  _xp.Reset();
}

void GameSceneUIController::OnDestroy() {
  // Calls still waiting, such as the delayed start credits or the return to the menu, must not run
  // on a destroyed controller.
  CancelInvoke();
  // Another controller may already have registered itself, so the pointer is cleared only when it
  // is this one.
  if (GameManager::instance && GameManager::instance->gameSceneUIController == this)
    GameManager::instance->gameSceneUIController = nullptr;
}

void GameSceneUIController::InitApp() {
  UIController::InitApp();
  PingWebsiteToCheckInternet(kProbeDelay);
  // Read now: both flags change while the match sets itself up.
  _restoredMatch = Game::saveLoadedGame;
  // Has to come before the delayed credits: for a new match it reopens the credit that
  // TryCreditStart takes, and for a rejoin it leaves it spent.
  Velmora::MatchCredits::OnGameSceneStart(Game::rejoinedGameAfterDisconnection);
  if (!Game::showingTutorial) DialogBox::ShowLoadingScreen(Loc(LKeys::PLEASEWAIT));
  SetActive(chatButton, Game::isOnlineGame());
  if (pingLabel) pingLabel->sceneObject()->SetActive(developmentBuild && Game::isOnlineGame());
  ShowScreen(UIScreens::GameplayScreen);
  if (GameManager::instance) GameManager::instance->gameSceneUIController = this;
  if (gamePlayScreenCoinsLabel)
    gamePlayScreenCoinsLabel->text = std::to_string(PlayerProfile().TotalCoins());
  InvokeDelayed(kStartCreditsDelay, [this] { TriggerPlayGameAchievements(); });
}

// The restored check comes first, so a restored match returns without spending the start credit.
// Otherwise the first call for a match gives 100 XP, one game played and one step on each of the
// three play achievements.
void GameSceneUIController::TriggerPlayGameAchievements() {
  // A restored match was credited when it began; a rejoin reload is the same match.
  if (_restoredMatch || !Velmora::MatchCredits::TryCreditStart()) return;
  Velmora::PlayerProfilePort& profile = PlayerProfile();
  profile.UpdatePlayerXP(kStartExperience, true);
  profile.AddGamePlayed();
  for (const char* id : kPlayAchievements) profile.IncrementAchievement(id, 1);
}

// --- back key, pause, quit

void GameSceneUIController::HandleBack() {
  UIController::HandleBack();
  const bool online = Game::isOnlineGame();
  // Online, the back key is ignored while the phase panel is up.
  if (online && Velmora::UIPhaseCompleteTable::showingPanel) return;
  if (DialogBox::showingLoadingScreen()) {
    // The loading screen normally swallows the key. The exception is an online match that has
    // received no event yet: the player may be waiting for long, so the key swaps the loading
    // screen for the pause screen.
    if (!online || Room().LastReceivedEvent() != 0) return;
    DialogBox::HideLoadingScreen();
    TogglePauseScreen();
    return;
  }
  // From here the topmost layer takes the key: a dialog first, then open windows, then the screen
  // itself.
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  if (IsAnyWindowOpen()) {
    HideAllWindows(false);
    return;
  }
  // This compares enum order, so screens declared after GameplayScreen ask to quit. Reordering
  // UIScreens changes what the key does here.
  if (Game::uiScreen() > UIScreens::GameplayScreen) {
    QuitGame();
    return;
  }
  TogglePauseScreen();
}

void GameSceneUIController::TogglePauseScreen() {
  if (Game::testingGame) {
    DoQuit();
    return;
  }
  // Looks at whether the panel object is active, not at the showingPanel flag, so a panel that is
  // still fading out blocks an online pause too.
  const bool panelUp =
      _uiPhaseCompleteTable && _uiPhaseCompleteTable->sceneObject()->activeInHierarchy();
  if (Game::isOnlineGame() && panelUp) return;
  // A press during a transition is dropped, like the screen it would ask for.
  if (TransitionLock::IsLocked()) return;
  _gamePaused = !_gamePaused;
  if (_gamePaused) {
    // The switches may have changed since the screen was last open, so the marks are refreshed on
    // each opening.
    ShowSoundTickMarks();
  } else if (Game::isOnlineGame() && Room().LastReceivedEvent() == 0) {
    // Counterpart of HandleBack: an online match that still has no event goes back to waiting
    // behind the loading screen once the pause ends.
    DialogBox::ShowLoadingScreen(Loc(LKeys::PLEASEWAIT));
  }
  ShowScreen(_gamePaused ? UIScreens::PauseScreen : UIScreens::GameplayScreen);
}

void GameSceneUIController::QuitGame() {
  DialogBox::Show(Loc(LKeys::QUIT), Loc(LKeys::QUITCONFIRMATION), Loc(LKeys::QUIT),
                  Loc(LKeys::CANCEL), [this](bool yes, bool cancelled) {
                    if (yes && !cancelled) DoQuit();
                  });
}

// The first call wins; the flag is not reset here, so a second press cannot disconnect or schedule
// the return twice. The room and the game instance go before the screens close, and the loading
// screen covers the second until ContinueToMainMenu runs.
void GameSceneUIController::DoQuit() {
  if (_quitting) return;
  _quitting = true;
  if (Game::isOnlineGame()) Room().DisconnectFromPhoton(true);
  if (Velmora::VelmoraGameManager::instance)
    Velmora::VelmoraGameManager::instance->DestroyGameInstance();
  for (const auto& screen : screens) {
    if (screen && screen->IsActive()) screen->CloseScreen(false, {});
  }
  DialogBox::ShowLoadingScreen(Loc(LKeys::PLEASEWAIT));
  Invoke(kContinueToMainMenu, kQuitDelay);
}

// Reached from the delayed quit and from LoadIntroScene, so the flag keeps a second caller from
// loading the menu scene again.
void GameSceneUIController::ContinueToMainMenu() {
  if (_didGoBackToMainMenu) return;
  _didGoBackToMainMenu = true;
  StopRoutine(kRestartRoutine);
  Room().ClearPlayerProfilesCache();
  // DoQuit has already asked an online match to disconnect; this covers callers that come straight
  // here and a room that has not been left yet.
  if (Room().InRoom()) Room().DisconnectFromPhoton(true);
  if (auto* scenes = platform::SceneManager::TryCurrent())
    scenes->LoadSceneAsync(Game::INTROSCENENAME, platform::LoadSceneMode::Single);
}

// --- sound switches and windows

void GameSceneUIController::ToggleMusic() {
  if (SoundManager::instance) SoundManager::instance->ToggleMusic();
  ShowSoundTickMarks();
}

void GameSceneUIController::ToggleSFX() {
  if (SoundManager::instance) SoundManager::instance->ToggleFX();
  ShowSoundTickMarks();
}

void GameSceneUIController::ShowSoundTickMarks() {
  SetActive(toggleMusicTickMark, MusicOn());
  SetActive(toggleSFXTickMark, SfxOn());
}

void GameSceneUIController::ShowGameRulesWindow() {
  ShowWindow(UIWindows::GameRulesWindow);
}

void GameSceneUIController::ShowHowToPlayWindow() {
  ShowWindow(UIWindows::HowToPlayWindow);
}

void GameSceneUIController::ShowChatWindow() {
  ShowWindow(UIWindows::ChatWindow);
}

void GameSceneUIController::CloseChatWindow() {
  HideWindow(UIWindows::ChatWindow, {});
}

// --- screen fade and phase panel

void GameSceneUIController::ShowScreenFadeInAnimation() {
  if (screnFadeAnimation) screnFadeAnimation->Play(SCREENINANIMATION);
}

void GameSceneUIController::HideScreenFadeInAnimation() {
  if (screnFadeAnimation) screnFadeAnimation->Play(SCREENOUTANIMATION);
}

void GameSceneUIController::ShowPhaseCompletePanel(bool isPhaseComplete) {
  if (Game::uiScreen() == UIScreens::PauseScreen) {
    // The phase panel belongs over the gameplay screen, so an open pause is ended first, along
    // with any dialog on top of it, such as the quit question.
    _gamePaused = !_gamePaused;
    DialogBox::ForceCloseDialogWithCancelCallback();
    ShowScreen(_gamePaused ? UIScreens::PauseScreen : UIScreens::GameplayScreen, {}, true);
  }
  if (!_uiPhaseCompleteTable) return;
  // HidePhaseCompletePanel leaves the group at alpha 0, so without the reset below a reopened
  // panel would be active but invisible.
  auto* group = _uiPhaseCompleteTable->GetComponent<platform::CanvasGroup>();
  if (group) {
    // A fade-out still running would close the panel that opens now.
    platform::Tweener::Current().Cancel(group);
    group->alpha = 1;
  }
  _uiPhaseCompleteTable->sceneObject()->SetActive(true);
  auto* manager = Velmora::VelmoraGameManager::instance;
  const auto* players = manager ? manager->players() : nullptr;
  // Without a manager or a player list the panel is still filled, from an empty list.
  _uiPhaseCompleteTable->Init(players ? *players : std::vector<Velmora::PlayerPtr>{},
                              isPhaseComplete);
}

// Fades the panel out over half a second and deactivates it only at the end; a panel without a
// canvas group closes at once. An inactive panel is left alone.
void GameSceneUIController::HidePhaseCompletePanel() {
  if (!_uiPhaseCompleteTable || !_uiPhaseCompleteTable->sceneObject()->activeInHierarchy()) return;
  platform::SceneObject* panel = _uiPhaseCompleteTable->sceneObject();
  auto* group = _uiPhaseCompleteTable->GetComponent<platform::CanvasGroup>();
  if (!group) {
    panel->SetActive(false);
    return;
  }
  platform::Tweener::Current().Cancel(group);
  platform::Tweener::Current()
      .Value(group, 1.0f, 0.0f, kPanelFadeTime, [group](float a) { group->alpha = a; })
      .OnComplete([panel] { panel->SetActive(false); });
}

// The flag is static and separate from the object's active state: showing or hiding the panel here
// does not touch it, so the match has to set it itself.
void GameSceneUIController::SetPhasePanelShowing(bool showing) {
  Velmora::UIPhaseCompleteTable::showingPanel = showing;
}

bool GameSceneUIController::IsGameplayScreenShowing() const {
  return Game::uiScreen() == UIScreens::GameplayScreen;
}

bool GameSceneUIController::IsPhasePanelShowing() const {
  return Velmora::UIPhaseCompleteTable::showingPanel;
}

double GameSceneUIController::PhasePanelCountdown() const {
  // A panel that is not counting has nothing left to wait for but the first turn's moment.
  const bool counting = _uiPhaseCompleteTable && Velmora::UIPhaseCompleteTable::showingPanel;
  // The result is never below one second: a count of 7 gives 7, a count of 0 gives 1.
  return counting ? std::max(_uiPhaseCompleteTable->CountDownTime(), 1) : 1.0;
}

// --- labels

void GameSceneUIController::OnPlayerCoinsUpdated(int previous, int current) {
  if (!gamePlayScreenCoinsLabel) return;
  platform::Text* label = gamePlayScreenCoinsLabel;
  auto& tweens = platform::Tweener::Current();
  // Two updates close together would otherwise leave two tweens writing the same label. The new
  // one starts from its own `previous`, not from the number on screen.
  tweens.Cancel(label);
  tweens
      .Value(label, static_cast<float>(previous), static_cast<float>(current), kCoinsTweenTime,
             [label](float value) { label->text = std::to_string(static_cast<int>(value)); })
      .SetEase(platform::Ease::OutCubic)
      .SetDelay(kCoinsTweenDelay);
}

void GameSceneUIController::OnPhotonPingBroadcast(int ping) {
  if (!developmentBuild || !pingLabel) return;
  pingLabel->text = Loc(LKeys::PING) + ": " + std::to_string(ping) + "ms";
}

void GameSceneUIController::OnPlayerXPModified(int /*xp*/) {
  // The XP amount is not used; the level lookup reports whether a level was gained, and each gain
  // adds one step to all three level achievements.
  Game::GetPlayerLevel([](int, float, bool didLevelup, float, float) {
    if (!didLevelup) return;
    for (const char* id : kLevelAchievements) PlayerProfile().IncrementAchievement(id, 1);
  });
}
