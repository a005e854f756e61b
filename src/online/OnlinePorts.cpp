/*
 * Carries the default answers of the online ports to the player profile, the backend manager, the
 * dialog overlay and the scene manager. Calls that need the backend manager look it up each time
 * and, when there is none, give a fallback value or do nothing. Dialog calls pass straight through
 * and hand the answer callback on. The game scene has to finish loading before its HUD can be laid
 * over it, so that load runs as two chained steps.
 */
#include "online/OnlinePorts.h"

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "match/MatchContext.h"
#include "platform/scene/SceneManager.h"
#include "ui/DialogBox.h"

namespace Velmora {

PlayerProfileCC OnlineAccount::ProfileCard() {
  return PlayerProfile::GetProfileCC();
}
std::string OnlineAccount::PlayerName() {
  return PlayerProfile::playerName();
}
std::string OnlineAccount::PlayFabID() {
  return PlayerProfile::playFabID();
}
void OnlineAccount::SubtractCoins(int amount) {
  PlayerProfile::SubtractCoins(amount);
}
// The room manager builds its rooms URL from this when its own server setting is empty, so a
// missing backend manager yields the client's default address rather than an empty string.
std::string OnlineAccount::ServerAddress() {
  PlayFabManager* manager = PlayFabManager::instance.get();
  return manager ? manager->backendAddress() : platform::BackendClient::DefaultAddress();
}
std::string OnlineAccount::SessionTicket() {
  PlayFabManager* manager = PlayFabManager::instance.get();
  return manager ? manager->sessionTicket() : std::string();
}
void OnlineAccount::RefreshFriends() {
  if (PlayFabManager* manager = PlayFabManager::instance.get()) manager->GetAndUpdateFriendsData();
}
// The value goes out under the name "cause" whatever the event is, and the event is dropped when
// no manager exists.
void OnlineAccount::LogEvent(GameEvents event, const std::string& value) {
  if (PlayFabManager* manager = PlayFabManager::instance.get())
    manager->LogEvent(event, EventBody{"cause", value});
}
// The event is a static member, so its address is valid before any manager exists and a subscriber
// may come first.
platform::Event<bool>* OnlineAccount::SetupCompleteEvent() {
  return &PlayFabManager::onPlayfabSetupCompleteEvent;
}

void OnlineShell::ShowMessage(const std::string& title, const std::string& body,
                              const std::string& ok, Answer answer) {
  DialogBox::Show(title, body, ok, std::move(answer));
}
void OnlineShell::ShowQuestion(const std::string& title, const std::string& body,
                               const std::string& yes, const std::string& no, Answer answer) {
  DialogBox::Show(title, body, yes, no, std::move(answer));
}
void OnlineShell::ShowLoadingScreen(const std::string& status) {
  DialogBox::ShowLoadingScreen(status);
}
void OnlineShell::HideLoadingScreen() {
  DialogBox::HideLoadingScreen();
}
void OnlineShell::ShowToast(const std::string& text, float seconds) {
  DialogBox::ShowToastMessage(text, seconds);
}

void OnlineShell::OnDisconnectedInGameOverScreen() {
  Ctx::Scene().OnDisconnectedInGameOverScreen();
}

void OnlineShell::LoadIntroScene() {
  if (auto* scenes = platform::SceneManager::TryCurrent())
    scenes->LoadSceneAsync(Game::INTROSCENENAME, platform::LoadSceneMode::Single);
}

// If no scene manager is current, at the start or after the first load, the chain stops and
// `loaded` is never called.
void OnlineShell::LoadGameScenes(std::function<void()> loaded) {
  auto* scenes = platform::SceneManager::TryCurrent();
  if (!scenes) return;
  scenes->LoadSceneAsync(
      Game::GAMESCENENAME, platform::LoadSceneMode::Single, [loaded = std::move(loaded)] {
        // This runs after an asynchronous load, so the manager is looked up again instead of
        // trusting the earlier pointer.
        auto* now = platform::SceneManager::TryCurrent();
        if (!now) return;
        // Additive keeps the game scene just loaded; Single would replace it with the HUD.
        now->LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive, loaded);
      });
}

}  // namespace Velmora
