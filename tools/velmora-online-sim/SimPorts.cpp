/*
 * Stands in for the screens, table and scene around a match, using timers where a player would
 * wait or click. Loading the game scenes opens a new scene on the device; the table then binds the
 * local seat and starts a simulated human turn whenever that seat's turn begins. The scene runs
 * the phase panel and, when it closes, asks the manager for the next turn. Managers are looked up
 * through their static instance at the moment of use, so the right device has to be entered when a
 * timer fires.
 */
#include "SimPorts.h"

#include "Device.h"
#include "HumanSeat.h"
#include "core/Game.h"
#include "match/VelmoraGameManager.h"
#include "online/PhotonManager.h"
#include "platform/Runtime.h"

namespace onlinesim {

using namespace Velmora;

namespace {
constexpr double kDialogAnswerDelay = 0.2;
constexpr double kSceneLoadSeconds = 0.3;
constexpr double kPhasePanelSeconds = 10;
constexpr double kFirstTurnAfterPanel = 0.1;
}  // namespace

void SimShell::ShowMessage(const std::string&, const std::string& body, const std::string&,
                           Answer answer) {
  // Every dialog of online play reports something that went wrong for this device.
  _device.report.failures.push_back(body);
  // Answered from the scheduler, so the callback does not run inside the caller that opened the
  // dialog.
  platform::CurrentScheduler().After(kDialogAnswerDelay, [answer = std::move(answer)] {
    if (answer) answer(true, false);
  });
}

void SimShell::OnCreatePrivateRoom() {
  if (const auto* room = _device.room()) _device.report.privateCode = room->name;
}

void SimShell::LoadLevelWithDelay() {
  LoadGameScenes([] {
    if (PhotonManager* photon = PhotonManager::instance) photon->OnGameSceneReady();
  });
}

void SimShell::LoadIntroScene() {
  // The game instance is destroyed while its manager still exists; the reset then frees the
  // manager.
  if (_device._manager) _device._manager->DestroyGameInstance();
  _device._manager.reset();
  Game::SetUIState(UIScreens::MainMenuScreen);
}

void SimShell::LoadGameScenes(std::function<void()> loaded) {
  platform::CurrentScheduler().After(
      kSceneLoadSeconds,
      [this, loaded = std::move(loaded)] {
        // The scene has to be open before the callback runs, since that callback reports it as
        // ready.
        _device.OpenGameScene();
        if (loaded) loaded();
      },
      platform::TimeBase::Scaled);
}

void SimSeatView::HitPlayerWithSkipCard(const CardPtr&) {
  VelmoraGameManager* manager = VelmoraGameManager::instance;
  if (Player* local = manager ? manager->localPlayer() : nullptr) local->CancelTurnTimer();
}

void SimTable::PreparePlayersUI(const std::vector<std::shared_ptr<Player>>& players, bool) {
  Player* local = nullptr;
  for (const auto& seat : players) {
    if (seat && seat->playerType() == PlayerType::LocalPlayer) local = seat.get();
  }
  Bind(local);
}

void SimTable::LoadGameUI(VelmoraGame& game) {
  VelmoraGameManager* manager = VelmoraGameManager::instance;
  Bind(manager && manager->gameInstance() == &game ? manager->localPlayer() : nullptr);
}

void SimTable::SyncUIPlayer(Player& player) {
  // The bound seat is bound again even if it is no longer the local player's; the turn handler
  // checks isLocalPlayer() itself.
  if (player.playerType() == PlayerType::LocalPlayer || &player == _bound) Bind(&player);
}

void SimTable::Bind(Player* seat) {
  // The old subscription goes first, so a seat that is bound twice does not play its turn twice.
  _turnBegin.Reset();
  _bound = seat;
  if (!seat) return;
  // Held weakly, so the handler does not keep a seat alive after its match has gone.
  std::weak_ptr<Player> weak = seat->weak_from_this();
  _turnBegin = seat->onMyTurnBeginEvent.Subscribe([this, weak](bool) {
    PlayerPtr p = weak.lock();
    if (!p || !p->isLocalPlayer() || !p->isMyTurn()) return;
    // Named first: a temporary in a coroutine's arguments is not safe with every compiler.
    const std::optional<platform::CancellationToken> turn = p->TurnToken();
    platform::CancellationToken token = turn ? *turn : platform::CancellationToken::None();
    // The coroutine runs on by itself and gets the address of _away, so it can see later changes;
    // the turn's token is what cancels it.
    PlayHumanTurn(p, &_away, token).Detach();
  });
}

void SimScene::ShowPhaseCompletePanel(bool) {
  _panel = true;
  // Makes older timers stale. Shown at 0 s (serial 1) and again at 4 s (serial 2), the timer at 10
  // s finds 1 != 2 and stops, and the one at 14 s closes the panel.
  const int serial = ++_panelSerial;
  _panelClosesAt = platform::CurrentClock().time() + kPhasePanelSeconds;
  platform::CurrentScheduler().After(
      kPhasePanelSeconds,
      [this, serial] {
        if (serial != _panelSerial) return;
        _panel = false;
        VelmoraGameManager* manager = VelmoraGameManager::instance;
        if (Game::completedPhase && manager)
          manager->SetNextPlayerTurnWithDelay(kFirstTurnAfterPanel);
        Game::completedPhase = false;
      },
      platform::TimeBase::Scaled);
}

double SimScene::PhasePanelCountdown() const {
  // Four seconds after opening this gives 6.0. With no panel it gives 1.0, not zero, so it can't
  // be taken for a finished countdown.
  return _panel ? std::max(0.0, _panelClosesAt - platform::CurrentClock().time()) : 1.0;
}

void SimScene::ShowGameOverScreen() {
  _report.gameOver = true;
  Game::SetUIState(UIScreens::GameOverScreen);
}

bool SimScene::IsGameOverScreenShowing() const {
  return Game::uiScreen() == UIScreens::GameOverScreen;
}

bool SimScene::IsGameplayScreenShowing() const {
  return Game::uiScreen() == UIScreens::GameplayScreen;
}

}  // namespace onlinesim
