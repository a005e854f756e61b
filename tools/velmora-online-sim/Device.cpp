/*
 * Runs one simulated player in a process that holds several, by swapping process-wide state in and
 * out around each action. Enter installs this device's runtime, scenes, ports, managers and hub
 * values; Leave saves the hub values and puts back the runtime and scenes it found. The methods
 * that act on the game open a Scope first, so the globals they write stay with this device. Record
 * turns the match into text that can be compared between devices.
 */
#include "Device.h"

#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "core/JSONHelper.h"
#include "platform/scene/SceneObject.h"

namespace onlinesim {

using namespace Velmora;

namespace {
// One version for the simulated players, so that they meet nobody else on a shared server.
constexpr int kSimVersion = 1;
}  // namespace

Device::Device(const DeviceConfig& config, World& world)
    : _config(config),
      _world(world),
      _runtime(config.seed),
      _account(config.userId, "Sim" + std::to_string(config.index), config.serverUrl, config.ticket,
               report),
      _shell(*this),
      _table(_away),
      _scene(report, _shell),
      _dialogs(_shell) {
  // Opening the Scope below enters the ports, so the slots are filled first.
  _ports.Set<TableView>(&_table);
  _ports.Set<SceneControllerPort>(&_scene);
  _ports.Set<DialogPort>(&_dialogs);
  _ports.Set<ProfilePort>(&_profiles);
  _ports.Set<SaveStore>(&_saves);
  _ports.Set<OnlineAccount>(&_account);
  _ports.Set<OnlineShell>(&_shell);
  Scope scope(*this);
  // Made here so that its network thread hands what arrives to this device's scheduler.
  auto link = std::make_unique<SimLink>(world, *this);
  // The room manager takes ownership on the next line, so the raw pointer is kept now; it holds
  // until the scenes shut down.
  _link = link.get();
  _photon =
      platform::SceneObject::Create("PhotonManager")->AddComponent<PhotonManager>(std::move(link));
  _photon->settings.gameVersion = kSimVersion;
  _photon->settings.serverAddress = config.serverUrl;
  // A frame of zero length, taken only once the version and address are set, so whatever it runs
  // sees both.
  _loop.Step(0);
}

Device::~Device() {
  Scope scope(*this);
  if (_manager) _manager->DestroyGameInstance();
  _manager.reset();
  _scenes.Shutdown();  // the room manager and its link go here
  _link = nullptr;
  _photon = nullptr;
}

// Must not be nested for one device: a second Enter would record the device's own runtime and
// scenes as the outer ones, and the last Leave would keep them installed.
void Device::Enter() {
  _outerRuntime = platform::Runtime::Install(&_runtime);
  _outerScenes = platform::SceneManager::Install(&_scenes);
  _ports.Enter();
  VelmoraGameManager::instance = _manager.get();
  PhotonManager::instance = _photon;
  _hub.Restore();
}

void Device::Leave() {
  // Saved first, because the next device to enter overwrites these globals.
  _hub.Capture();
  // A match manager made while inside (a scene load) is this device's.
  VelmoraGameManager::instance = nullptr;
  PhotonManager::instance = nullptr;
  _ports.Leave();
  platform::SceneManager::Install(_outerScenes);
  platform::Runtime::Install(_outerRuntime);
}

// Opens no Scope, so the caller must already be inside this device, or the new manager would start
// on another's globals.
void Device::OpenGameScene() {
  if (_manager) _manager->DestroyGameInstance();
  _manager.reset();
  VelmoraGameManager::instance = nullptr;
  _manager = std::make_unique<VelmoraGameManager>();
  Game::SetUIState(UIScreens::GameplayScreen);
  _manager->Start();
}

void Device::StartRandomMatch() {
  Scope scope(*this);
  Game::_playMode = PlayModes::OnlineRandom;
  Game::totalPlayers = 4;
  Game::isNewGame = true;
  Game::selectedBetAmount = 100;
  _shell.LoadGameScenes(nullptr);
}

void Device::CreatePrivateRoom(int seats) {
  Scope scope(*this);
  Game::_playMode = PlayModes::OnlinePrivate;
  Game::totalPlayers = seats;
  Game::isNewGame = true;
  Game::selectedBetAmount = 100;
  Game::SetUIState(UIScreens::MainMenuScreen);
  _photon->CreatePrivateRoom(static_cast<std::uint8_t>(seats));
}

void Device::JoinPrivateRoom(const std::string& code) {
  Scope scope(*this);
  Game::_playMode = PlayModes::OnlinePrivate;
  Game::totalPlayers = 4;
  Game::isNewGame = true;
  Game::selectedBetAmount = 100;
  Game::SetUIState(UIScreens::MainMenuScreen);
  _photon->JoinRoom(code);
}

void Device::SendChat(const std::string& text) {
  Scope scope(*this);
  _photon->SendMessageToRoomChat(text);
}

void Device::SendChatAs(const std::string& text, const std::string& authorId) {
  Scope scope(*this);
  _link->CallRemote(PhotonManager::CHATMESSAGE, {text, authorId}, rooms::Receivers::Others);
}

void Device::Step(double seconds) {
  Scope scope(*this);
  _loop.Step(seconds);
}

// Runs due work without stepping the frame loop, so messages can be taken in between frames.
void Device::Pump() {
  Scope scope(*this);
  _runtime.scheduler.RunDue();
}

void Device::Cut() {
  Scope scope(*this);
  _link->Cut();
}

void Device::Background(bool away) {
  Scope scope(*this);
  _away = away;
  _scenes.SetApplicationPaused(away);
}

int Device::actor() const {
  const platform::rooms::RoomPlayer* local = _link ? _link->LocalPlayer() : nullptr;
  return local ? local->actorNumber : 0;
}

bool Device::waitingForService() const {
  using platform::rooms::ClientState;
  const ClientState s = _link->state();
  return s == ClientState::Connecting || s == ClientState::Joining || s == ClientState::Leaving ||
         (s == ClientState::Connected && !_link->InLobby());
}

std::string Device::Record(int currentIndex) {
  VelmoraGame* game = match();
  if (!game) return "no match";
  nlohmann::json record = nlohmann::json::parse(JSONHelper::SerializeJSON(*game));
  // Which seat is this device's own is the one thing every copy says differently.
  for (auto& seat : record["_players"]) seat.erase("_playerType");
  // The caller's index replaces the stored one, so the index itself never counts as a difference.
  // Object keys are kept sorted, so equal matches give equal text.
  record["_currentPlayerIndex"] = currentIndex;
  return record.dump();
}

}  // namespace onlinesim
