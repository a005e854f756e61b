/*
 * Runs the pause before a hand: Init opens the panel, slides the icons to their rows and starts a
 * routine that counts the seconds down. countDownTime holds the seconds left and phaseStartTime
 * the number the present routine began with, so hiding the panel or leaving the application can
 * restart the count where it stood. The countdown and a late return from the background both end
 * in ClosePanelAndContinue, which passes the turn on and acts once per Init.
 */
#include "table/UIPhaseCompleteTable.h"

#include <cmath>

#include "core/Game.h"
#include "core/StartUp.h"
#include "match/GameRules.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "platform/tween/Tween.h"
#include "table/GameSceneUIController.h"
#include "table/GuestAvatars.h"
#include "table/HudBasics.h"
#include "table/PhasePanelTable.h"

namespace Velmora {

using Hud::MonotonicNow;

namespace {

constexpr int kCountdownSeconds = Game::NEWPHASESTARTDELAY;
constexpr float kCoverInTime = 0.1f;
constexpr float kCoverOutTime = 1.0f;
constexpr double kFirstTurnDelay = 0.1;
// Below this many seconds left on return from the background, the hand starts at once.
constexpr int kMinSecondsToResume = 2;
// The first slide only puts the icon on its previous row.
constexpr float kSnapTime = 0.0001f;
constexpr platform::Vector2 vecor2Zero{0, 0};

PhasePanelTable& Table() {
  return Port<PhasePanelTable>::Get();
}

void AppendPhasePart(std::string& out, std::optional<LKeys> key) {
  if (key) out += Hud::Loc(*key);
}

}  // namespace

platform::RectTransform* UIPhaseCompleteTableItem::GetPlayerRect(int playerIndex) const {
  if (playerIndex < 0 || playerIndex >= static_cast<int>(_playerPositions.size())) return nullptr;
  return _playerPositions[static_cast<std::size_t>(playerIndex)];
}

void UIPhaseCompleteTableItem::Init(const std::string& phaseName) {
  if (_phaseNameLable) _phaseNameLable->text = phaseName;
}

void UIPhaseCompleteTable::Init(const std::vector<PlayerPtr>& players, bool /*isPhaseComplete*/) {
  // The panel must be active in the scene before Init is called; otherwise nothing is set up and
  // no count starts.
  if (!sceneObject()->activeInHierarchy()) return;
  Table().ToggleSemiTransparentBlackoutScreen(true, kCoverInTime);
  showingPanel = true;
  _open = true;
  pauseTime = -1;
  _resumeOnGameplay = false;
  phaseStartTime = countDownTime = kCountdownSeconds;
  if (_phaseStartObject) _phaseStartObject->SetActive(true);
  if (_phaseCompleteObject) _phaseCompleteObject->SetActive(false);
  for (auto* icon : _playerIcons) {
    if (icon) icon->sceneObject()->SetActive(false);
  }
  PlaceIcons(players);
  WriteRowTexts();
  if (sceneObject()->activeInHierarchy()) StartCountdown();
}

// Goes over the icons twice, first snapping each to the row before its player's phase, then
// sliding it to the current one. A player in phase 3 (0-based) snaps to row 2 and slides to row 3;
// in phase 0 both moves go to row 0. Players beyond the number of icons are left out.
void UIPhaseCompleteTable::PlaceIcons(const std::vector<PlayerPtr>& players) {
  const auto count = std::min(players.size(), _playerIcons.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Player* player = players[i].get();
    if (!player || !_playerIcons[i]) continue;
    const int phase = static_cast<int>(player->currentGamePhase());
    MoveIcon(static_cast<int>(i), std::max(phase - 1, 0), kSnapTime);
    _playerIcons[i]->sceneObject()->SetActive(true);
    if (i < _playerIconSprites.size() && _playerIconSprites[i])
      _playerIconSprites[i]->sprite = GuestAvatarSprite(
          player->playerProfile() ? player->playerProfile()->avatarID() : player->avatarID());
    if (i < _playerArrows.size() && _playerArrows[i])
      _playerArrows[i]->sceneObject()->SetActive(player->isLocalPlayer());
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (players[i] && _playerIcons[i]) {
      MoveIcon(static_cast<int>(i), static_cast<int>(players[i]->currentGamePhase()),
               kIconSlideTime);
    }
  }
}

void UIPhaseCompleteTable::MoveIcon(int index, int row, float seconds) {
  if (row < 0 || row >= static_cast<int>(_uiPhaseCompleteTableItems.size())) return;
  UIPhaseCompleteTableItem* item = _uiPhaseCompleteTableItems[static_cast<std::size_t>(row)];
  platform::RectTransform* slot = item ? item->GetPlayerRect(index) : nullptr;
  platform::RectTransform* icon = _playerIcons[static_cast<std::size_t>(index)];
  // Without a slot the icon stays where it is, and a slide under way goes on.
  if (!slot) return;
  auto& tweens = platform::Tweener::Current();
  // One slide per icon: the new one starts where the last one got to.
  tweens.Cancel(icon);
  icon->SetParent(slot, true);
  icon->SetLocalScale({1, 1, 1});
  if (seconds <= kSnapTime) {
    icon->SetLocalPosition(vecor2Zero);
    return;
  }
  // The local position is now measured from the new slot, so bringing it to zero puts the icon on
  // its row.
  tweens
      .Value(icon, icon->localPosition(), vecor2Zero, seconds,
             [icon](platform::Vector2 p) { icon->SetLocalPosition(p); })
      .SetEase(platform::Ease::OutCirc);
}

void UIPhaseCompleteTable::AppendPhaseText(std::string& out, int phase) {
  const auto [first, second] = Game::GetPhaseName(static_cast<GamePhases>(phase));
  out += std::to_string(phase + 1);
  out += ": ";
  AppendPhasePart(out, first);
  if (second) {
    out += " + ";
    AppendPhasePart(out, second);
  }
}

void UIPhaseCompleteTable::WriteRowTexts() {
  _phaseNameSB.reserve(50);
  for (std::size_t r = 0; r < _uiPhaseCompleteTableItems.size(); ++r) {
    if (!_uiPhaseCompleteTableItems[r]) continue;
    // One buffer serves all rows, and the row index doubles as the 0-based phase number.
    _phaseNameSB.clear();
    AppendPhaseText(_phaseNameSB, static_cast<int>(r));
    _uiPhaseCompleteTableItems[r]->Init(_phaseNameSB);
  }
}

void UIPhaseCompleteTable::StartCountdown() {
  StopRoutine(kCountdownRoutine);
  StartRoutine(kCountdownRoutine, [this](platform::CancellationToken token) {
    return WaitAndContinueToNextPhase(std::move(token));
  });
}

platform::Task<> UIPhaseCompleteTable::WaitAndContinueToNextPhase(
    platform::CancellationToken token) {
  // With phaseStartTime 3 the label counts 3, 2, 1 while countDownTime falls to 2, 1, 0. The drop
  // comes after the wait, so a second broken off by a stop isn't taken away and is counted again
  // on resuming.
  for (int i = 0; i < phaseStartTime; ++i) {
    Hud::CountdownStep(_countdownLabel, LKeys::NEWPHASESTARTSIN, phaseStartTime - i, 1.05f);
    co_await platform::WaitForSeconds(1.0, token);
    countDownTime = std::max(countDownTime - 1, 0);
  }
  if (VelmoraGameManager::instance) Table().ReArrangeLocalPlayerhand();
  Table().ResetTopDeckCard();
  // Stays last, because closing stops this very routine.
  ClosePanelAndContinue();
}

void UIPhaseCompleteTable::ClosePanelAndContinue() {
  // Whatever asks for it (the countdown, a return from the background), a hand starts once.
  if (!_open) return;
  // Cleared before any outside call, so that a call coming back in here returns at the guard.
  _open = false;
  _resumeOnGameplay = false;
  StopRoutine(kCountdownRoutine);
  countDownTime = 0;
  Table().ToggleSemiTransparentBlackoutScreen(false, kCoverOutTime);
  showingPanel = false;
  GameSceneUIController* controller =
      GameManager::instance ? GameManager::instance->gameSceneUIController : nullptr;
  if (controller) {
    controller->HidePhaseCompletePanel();
  } else {
    sceneObject()->SetActive(false);
  }
  // Offline the turn is always passed on from here; online only when completedPhase is set. The
  // flag is cleared in both cases, so it can't carry over into the next hand.
  if ((!Game::isOnlineGame() || Game::completedPhase) && VelmoraGameManager::instance)
    VelmoraGameManager::instance->SetNextPlayerTurnWithDelay(kFirstTurnDelay);
  Game::completedPhase = false;
}

void UIPhaseCompleteTable::OnEnable() {
  _uiState = Game::onUIStateChangedEvent.Subscribe([this](UIScreens screen) {
    if (screen == UIScreens::GameplayScreen && _resumeOnGameplay) ResumeCountdown();
  });
  // A panel shown again while still open goes on from the seconds left. Before the first Init, or
  // after a close, _open is false and nothing starts.
  if (_open && countDownTime > 0) {
    phaseStartTime = countDownTime;
    StartCountdown();
  }
}

void UIPhaseCompleteTable::OnDisable() {
  _uiState.Reset();
}

void UIPhaseCompleteTable::OnApplicationPause(bool paused) {
  if (!_open) return;
  if (paused) {
    StopRoutine(kCountdownRoutine);
    pauseTime = MonotonicNow();
    return;
  }
  // A return with no recorded pause, such as when the panel opened in between, leaves the running
  // count alone.
  if (pauseTime < 0) return;
  const double away = std::max(MonotonicNow() - pauseTime, 0.0);
  pauseTime = -1;
  if (Game::uiScreen() != UIScreens::GameplayScreen) {
    // The count waits for the table; a hand must not stay closed for good.
    _resumeOnGameplay = true;
    return;
  }
  // Only whole seconds away are taken off: with 8 left, 3.7 seconds in the background leave 5. On
  // another screen this step is skipped, and the count later goes on from the value it had.
  countDownTime = std::max(countDownTime - static_cast<int>(std::floor(away)), 0);
  ResumeCountdown();
}

void UIPhaseCompleteTable::ResumeCountdown() {
  _resumeOnGameplay = false;
  if (countDownTime < kMinSecondsToResume) {
    ClosePanelAndContinue();
    return;
  }
  phaseStartTime = countDownTime;
  StartCountdown();
}

}  // namespace Velmora
