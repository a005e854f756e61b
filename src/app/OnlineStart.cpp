/*
 * Runs a chain of steps, each started by the success of the one before: game settings, guest
 * login, lobby, game scene. The first failure logs its reason and quits the application.
 */
#include "OnlineStart.h"

#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "online/PhotonManager.h"
#include "platform/Log.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {
void GiveUp(const std::string& why) {
  Log::Error("online start: " + why);
  Application::Quit();
}
}  // namespace

void OnlineStart::Start() {
  Game::SetGameMode(PlayModes::OnlineRandom);
  Game::randomRoomSeats = seats;
  Game::totalPlayers = seats;
  Game::isNewGame = true;
  Game::saveLoadedGame = false;
  Game::selectedBetAmount = Game::ONLINEMINBETAMOUNT;
  PlayFabManager* backend = PlayFabManager::instance.get();
  if (!backend) return GiveUp("no backend manager");
  Handle<OnlineStart> self = this;
  // Subscribed before Login is called, so that an answer given at once isn't missed.
  _setupComplete = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([self](bool success) {
    if (self) self->LoggedIn(success);
  });
  backend->Login(LoginType::Guest);
}

void OnlineStart::LoggedIn(bool success) {
  // One login result is enough; a later setup event must not join the lobby again.
  _setupComplete.Reset();
  if (!success) return GiveUp("the login failed");
  Velmora::PhotonManager* rooms = Velmora::PhotonManager::instance;
  if (!rooms) return GiveUp("no room manager");
  Handle<OnlineStart> self = this;
  rooms->JoinLobby([self](bool joined) {
    if (!self) return;
    if (!joined) return GiveUp("the room service can't be reached");
    self->EnterGameScene();
  });
}

void OnlineStart::EnterGameScene() {
  auto& scenes = sceneObject()->manager();
  // The HUD is requested once the game scene has loaded. The callback captures nothing and asks
  // for the current manager, so it doesn't depend on this component still existing.
  scenes.LoadSceneAsync(Game::GAMESCENENAME, LoadSceneMode::Single, [] {
    SceneManager::Current().LoadSceneAsync(Game::GAMESCENEHUDNAME, LoadSceneMode::Additive);
  });
}
