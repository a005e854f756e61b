/*
 * Prepares a match from the menu, with the tutorial beside it, and launches the game scene.
 * PlayOfflineGame offers the tutorial first, then a saved match, and otherwise opens the window
 * for the number of seats. The answers gather in _choice, which LoadGameSceneAfter publishes
 * before the scene is loaded. The tutorial overlays share Game::tutorialStep, which tells
 * HideTutorialScreen which one to fade out.
 */
#include <string>

#include "core/Game.h"
#include "match/OfflineSave.h"
#include "match/VelmoraGame.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "platform/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

namespace {

constexpr float kTutorialFadeSeconds = 0.4f;

// Both ends count as valid.
bool IsSeatCount(int count) {
  return count >= Velmora::VelmoraGame::kMinSeats && count <= Velmora::VelmoraGame::kMaxSeats;
}

}  // namespace

void IntroScreenUIController::PlayOfflineGame() {
  // Until the tutorial is marked as shown, a press ends at the offer; once it is skipped there,
  // the next press gets past this test.
  if (!PlayerPreference::didShowTutorial()) {
    CreateTutorial(true);
    return;
  }
  if (!SavedGameAvailable()) {
    CreateOfflineGame();
    return;
  }
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(
      Text(LKeys::RESUMEGAME), Text(LKeys::DOYOUWANTLOADTHEGAME), Text(LKeys::RESUME),
      Text(LKeys::NEWGAME),
      [self](bool resume, bool cancelled) {
        // Cancelling is tested before the answer, so closing the dialog neither resumes nor starts
        // a new match.
        if (!self || cancelled) return;
        if (!resume) {
          self->CreateOfflineGame();
          return;
        }
        DialogBox::ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
        // Resuming skips the seat window. isNewGame is true on both offline paths, so
        // saveLoadedGame is what tells a resumed match from a fresh one.
        self->_choice.saveLoadedGame = true;
        self->_choice.playMode = PlayModes::Offline;
        self->_choice.isNewGame = true;
        self->LoadGameSceneAfter(0.5);
      },
      true);
}

// The file must be readable, not merely present. A read error or an exception is logged and
// answered with false, so the caller goes on to a new match instead of offering a resume that
// would fail.
bool IntroScreenUIController::SavedGameAvailable() {
  if (!Game::useSaveGameFeature) return false;
  try {
    if (!Velmora::OfflineSave::Exists()) return false;
    auto saved = Velmora::OfflineSave::Read();
    if (saved) return true;
    platform::Log::Warning("the saved match is not offered: " + saved.error().message);
  } catch (const std::exception& e) {
    platform::Log::Warning(std::string("the saved match is not offered: ") + e.what());
  }
  return false;
}

void IntroScreenUIController::CreateOfflineGame() {
  _choice.isNewGame = true;
  // The menu may still hold a choice from an earlier path, so the resume flag is cleared
  // explicitly.
  _choice.saveLoadedGame = false;
  _choice.playMode = PlayModes::Offline;
  _choice.totalPlayers = Velmora::VelmoraGame::kMaxSeats;
  // Must follow the assignment above, since it draws the overlays from _choice.totalPlayers.
  ChangePrivateGamePlayersCountButton();
  ShowWindow(UIWindows::CardsCountSelectorWindow);
  if (useMPTimerPanel) useMPTimerPanel->SetActive(false);
  if (_selectPlayerCountPanel)
    _selectPlayerCountPanel->SetAnchoredPosition(_spPlayerCountSelectorPos);
}

void IntroScreenUIController::ChangePrivateGamePlayersCountButton() {
  const int count = _choice.totalPlayers;
  if (!IsSeatCount(count)) return;
  // Each overlay dims a count that is not the chosen one.
  const std::pair<platform::SceneObject*, int> overlays[] = {{twoPlayerSelectionDisabledState, 2},
                                                             {threePlayerSelectionDisabledState, 3},
                                                             {fourPlayerSelectionDisabledState, 4}};
  for (const auto& [overlay, seats] : overlays) {
    // With 3 seats chosen, the overlays for 2 and 4 become active and the one for 3 is switched
    // off.
    if (overlay) overlay->SetActive(seats != count);
  }
}

// Changes the choice without touching the overlays; a caller that shows them has to refresh them
// itself.
void IntroScreenUIController::SelectPlayersCount(int count) {
  if (!IsSeatCount(count)) {
    platform::Log::Warning("a match has 2 to 4 seats, not " + std::to_string(count));
    return;
  }
  _choice.totalPlayers = count;
}

void IntroScreenUIController::SelectPrivateRoomPlayersCount(float count) {
  // The cast drops the fraction, so 3.9 selects 3. A value such as 5 is refused, and the refresh
  // below then redraws the previous count.
  SelectPlayersCount(static_cast<int>(count));
  ChangePrivateGamePlayersCountButton();
}

void IntroScreenUIController::CretePrivateGameAfterPlayerCountSelection() {
  Handle<IntroScreenUIController> self = this;
  HideWindow(UIWindows::CardsCountSelectorWindow, [self] {
    if (!self) return;
    // The mode is read after the window has closed. An offline match launches from here, while a
    // private one still has to create its room.
    switch (self->_choice.playMode) {
      case PlayModes::Offline:
        DialogBox::ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
        self->LoadGameSceneAfter(0.5);
        break;
      case PlayModes::OnlinePrivate:
        self->CreatePrivateRoom();
        break;
      default:
        break;
    }
  });
}

void IntroScreenUIController::CloseSelectCardsWindow() {
  Handle<IntroScreenUIController> self = this;
  HideWindow(UIWindows::CardsCountSelectorWindow, [self] {
    if (!self) return;
    if (self->multiplayerVersionMessageLabel) self->multiplayerVersionMessageLabel->SetActive(true);
    // Outside offline play this window follows the bet selection, so closing it leads back there.
    if (self->_choice.playMode != PlayModes::Offline) {
      self->ShowWindowAfterClose(UIWindows::SelectBetAmountWindow);
    }
  });
  HideTutorialScreen();
  Game::acceptingInvite = false;
  // Leaving a tutorial that was opened from the settings counts as having seen it, so the next
  // offline game does not offer it again.
  if (Game::showTutFromSettings) {
    Game::showTutFromSettings = false;
    PlayerPreference::didShowTutorial(true);
    Game::showingTutorial = false;
  }
}

void IntroScreenUIController::ToggleUseGameTimer() {
  _choice.useMultiplayerTimer = !_choice.useMultiplayerTimer;
  if (useMPTimerLabel)
    useMPTimerLabel->text = Text(_choice.useMultiplayerTimer ? LKeys::ON : LKeys::OFF);
}

// Called with true it asks, and the Continue answer calls it again with false, which starts the
// tutorial at once.
void IntroScreenUIController::CreateTutorial(bool offer) {
  if (!offer) {
    // Starting takes the mark away, so a tutorial left unfinished can be offered again.
    PlayerPreference::didShowTutorial(false);
    Game::showingTutorial = true;
    Game::tutorialStep = 0;
    // The tutorial runs on top of the ordinary seat window, so that window is opened before the
    // routine begins its one-second wait.
    CreateOfflineGame();
    StartRoutine("StartTutorial",
                 [this](platform::CancellationToken token) { return TutorialRoutine(token); });
    return;
  }
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(
      Text(LKeys::TUTORIAL), Text(LKeys::LEARNTOPLAY), Text(LKeys::CONTINUE), Text(LKeys::SKIP),
      [self](bool start, bool cancelled) {
        if (!self || cancelled) return;
        if (start) {
          self->CreateTutorial(false);
          return;
        }
        PlayerPreference::didShowTutorial(true);
        Game::showingTutorial = false;
        Game::tutorialStep = 0;
        if (self->tutorialCanvas) self->tutorialCanvas->SetActive(false);
      },
      true);
}

platform::Task<> IntroScreenUIController::TutorialRoutine(platform::CancellationToken token) {
  co_await platform::WaitForSeconds(1, token);
  ShowTutorialStep(0);
}

void IntroScreenUIController::ShowTutorialStep(int step) {
  // With three overlays, steps 0 to 2 pass; any other step leaves both the display and
  // tutorialStep alone.
  if (step < 0 || static_cast<std::size_t>(step) >= _tutorialScreens.size()) return;
  Game::tutorialStep = step;
  if (tutorialCanvas) tutorialCanvas->SetActive(true);
  FadeTutorialStep(step, 0, 1);
}

void IntroScreenUIController::HideTutorialScreen() {
  FadeTutorialStep(Game::tutorialStep, 1, 0);
}

void IntroScreenUIController::CompleteTutorial() {
  HideTutorialScreen();
}

// Fades one overlay in or out, depending on whether the opacity rises or falls. Steps out of range
// and empty entries are ignored, so callers may pass the current step unchecked.
void IntroScreenUIController::FadeTutorialStep(int step, float from, float to) {
  if (step < 0 || static_cast<std::size_t>(step) >= _tutorialScreens.size()) return;
  platform::CanvasGroup* overlay = _tutorialScreens[static_cast<std::size_t>(step)];
  if (!overlay) return;
  // Hiding a step that does not show changes nothing.
  if (to < from && !overlay->sceneObject()->activeSelf()) return;
  Handle<platform::CanvasGroup> group = overlay;
  // The starting opacity is set before the object becomes active, so a fade-in does not flash at
  // its old value.
  overlay->alpha = from;
  overlay->sceneObject()->SetActive(true);
  // An earlier fade of this overlay must stop first: two would write the same alpha, and an old
  // fade-out could hide a step that has just been shown.
  platform::Tweener::Current().Cancel(overlay);
  platform::Tweener::Current()
      .Value(overlay, from, to, kTutorialFadeSeconds,
             [group](float a) {
               if (group) group->alpha = a;
             })
      .OnComplete([group, to] {
        // Ending a fade-in at 1 leaves the overlay active; ending a fade-out at 0 switches it off,
        // which lets the early return above recognise it as hidden.
        if (group && to <= 0) group->sceneObject()->SetActive(false);
      });
}

void IntroScreenUIController::LoadGameSceneAfter(double delay) {
  // One launch per menu: a second press while the scene is on its way does nothing.
  if (_launching) return;
  _launching = true;
  // The choice is copied out here, so later changes to _choice do not reach this launch.
  _choice.Publish();
  PlayerPreference::Save();
  Handle<IntroScreenUIController> self = this;
  InvokeDelayed(delay, [self] {
    if (self) self->LoadGameScene();
  });
}

void IntroScreenUIController::LoadGameScene() {
  Game::GCCollect();
  auto& scenes = platform::SceneManager::Current();
  // The HUD scene is requested from the game scene's callback, so it is added to that scene and
  // not to the menu.
  auto load = scenes.LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single, [] {
    platform::SceneManager::Current().LoadSceneAsync(Game::GAMESCENEHUDNAME,
                                                     platform::LoadSceneMode::Additive);
  });
  if (!load) {
    // Without a game scene the menu stays, and takes input again.
    _launching = false;
    DialogBox::HideLoadingScreen();
  }
}
