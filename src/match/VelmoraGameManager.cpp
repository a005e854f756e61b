#include "match/VelmoraGameManager.h"

#include "core/Game.h"
#include "match/MatchContext.h"
#include "platform/Log.h"

namespace Velmora {

namespace {
constexpr double kFadeCoverTime = 1.0;
constexpr double kPhasePanelDelay = 0.3;
}  // namespace

VelmoraGameManager::VelmoraGameManager() {
  if (!instance) instance = this;
}

VelmoraGameManager::~VelmoraGameManager() {
  _delayedCalls.Cancel();
  DestroyGameInstance();
  if (instance == this) instance = nullptr;
}

platform::Task<> VelmoraGameManager::CallAfter(double seconds, std::function<void()> fn,
                                               platform::CancellationToken token) {
  co_await platform::Delay(seconds, token);
  fn();
}

void VelmoraGameManager::After(double seconds, std::function<void()> fn) {
  CallAfter(seconds, std::move(fn), _delayedCalls.Token()).Detach();
}

Player* VelmoraGameManager::localPlayer() const {
  if (!game) return nullptr;
  return Game::isOnlineGame() ? game->networkLocalPlayer() : game->offlineLocalPlayer();
}

void VelmoraGameManager::CreateOfflineGame() {
  Game::useMultiplayerTimer = false;
  Game::SetGameMode(PlayModes::Offline);
  DestroyGameInstance();
  game = std::make_shared<VelmoraGame>(Game::totalPlayers, PlayModes::Offline, Game::testingGame, 1,
                                       Game::useMultiplayerTimer);
  game->CreateGame();
  Ctx::Dialogs().HideLoadingScreen();
}

void VelmoraGameManager::CreateLoadedGame(std::shared_ptr<VelmoraGame> loadedGame) {
  if (Game::playMode() == PlayModes::Offline) Ctx::Dialogs().HideLoadingScreen();
  DestroyGameInstance();
  game = std::move(loadedGame);
  if (Game::playMode() == PlayModes::Offline) game->LoadOfflineGame();
}

void VelmoraGameManager::PrepareGameUI(const std::vector<PlayerPtr>& players, bool isNextPhase,
                                       bool showPhaseDialog) {
  SceneControllerPort& scene = Ctx::Scene();
  scene.SetPhasePanelShowing(true);
  scene.ShowScreenFadeInAnimation();
  After(kFadeCoverTime, [] { Ctx::Scene().HideScreenFadeInAnimation(); });
  if (showPhaseDialog) {
    if (game) game->CancelSetNextPlayerTurn();
    After(kPhasePanelDelay, [isNextPhase] { Ctx::Scene().ShowPhaseCompletePanel(isNextPhase); });
  }
  Ctx::Table().PreparePlayersUI(players, isNextPhase);
}

void VelmoraGameManager::DestroyGameInstance() {
  if (game) {
    Ctx::Table().Dispose();
    game->Dispose();
  }
  game.reset();
  Game::GCCollect();
}

void VelmoraGameManager::SaveOfflineGameToDisk() {}

std::vector<Player*> VelmoraGameManager::GetAllOpponentsWhoFinishedCurrentPhase() const {
  return game ? game->GetAllOpponentsWhoFinishedCurrentPhase() : std::vector<Player*>{};
}

std::vector<Player*> VelmoraGameManager::GetAllPlayerssWhoFinishedCurrentPhase() const {
  return game ? game->GetAllPlayerssWhoFinishedCurrentPhase() : std::vector<Player*>{};
}

std::vector<Player*> VelmoraGameManager::GetPlayersInWinningOrder() const {
  return game ? game->GetPlayersInWinningOrder() : std::vector<Player*>{};
}

CardPtr VelmoraGameManager::GetTopCardFromDeck(bool getAndRemove) const {
  return game ? game->GetTopCardFromDeck(getAndRemove) : nullptr;
}

CardList VelmoraGameManager::GetCardsFromDeckForHand(int count, bool fireNetworkEvent) const {
  return game ? game->GetCardsFromDeckForHand(count, fireNetworkEvent) : CardList{};
}

CardPtr VelmoraGameManager::MoveCardToDiscardPile(const CardPtr& card) const {
  return game ? game->MoveCardToDiscardPile(card) : nullptr;
}

void VelmoraGameManager::OnDeckTap(const CardPtr& card) const {
  if (game) game->OnDeckTap(card);
}

void VelmoraGameManager::OnDiscardPileTap(const CardPtr& card) const {
  if (game) game->OnDiscardPileTap(card);
}

void VelmoraGameManager::SetNextPlayerTurnWithDelay(double delay) const {
  if (game) game->SetNextPlayerTurnWithDelay(delay);
}

void VelmoraGameManager::CancelSetNextPlayerTurnWithDelay() const {
  if (game) game->CancelSetNextPlayerTurn();
}

void VelmoraGameManager::CreateNewPhase(Player* completedPlayer) const {
  if (game) game->CreateNewPhase(completedPlayer);
}

void VelmoraGameManager::OnPhaseCompleteInOfflineGame(Player* completedPlayer) const {
  if (game) game->OnPhaseCompleteInOfflineGame(completedPlayer);
}

void VelmoraGameManager::SyncDeck() const {
  if (game) game->SyncDeckWithOtherPlayers();
}

void VelmoraGameManager::ShowGameOverScreen() const { Ctx::Scene().ShowGameOverScreen(); }

}  // namespace Velmora
