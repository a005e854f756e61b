/*
 * Keeps the single room manager alive across scenes, wires it to the room connection and to the
 * match's room port, and watches the link. Awake claims the instance and registers the named
 * calls, Start sets the repeating checks going, and OnDestroy and the destructor detach them. The
 * acknowledgement check writes one connected flag, which Update turns into the loading screen and
 * the saved turn state. The views tolerate a missing connection or room, so other code can ask at
 * any time.
 */
#include "online/PhotonManager.h"

#include "core/Game.h"
#include "core/GameSkins.h"
#include "match/Port.h"
#include "match/TableViewPort.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace Velmora {

namespace {

constexpr double kFirstPing = 1.0;
constexpr double kPingEvery = 10.0;
constexpr double kFirstAckCheck = 2.0;
// Checking twice a second means that a silence over the limit is noticed about half a second late
// at most.
constexpr double kAckCheckEvery = 0.5;
// Acknowledgements may stop this long before the link counts as lost.
constexpr double kAckSilenceSeconds = 5.0;
constexpr double kVersionCheckDelay = 2.0;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}
OnlineAccount& Account() {
  return Port<OnlineAccount>::Get();
}

}  // namespace

// A null connection is allowed; Awake then makes the real client, and until that happens the views
// answer as if offline.
PhotonManager::PhotonManager(std::unique_ptr<RoomConnection> roomConnection)
    : connection(std::move(roomConnection)) {}

// Callbacks are cut first, since the connection is a member and outlives this body. The identity
// checks keep a discarded duplicate from clearing the instance or the port that belongs to the
// surviving manager.
PhotonManager::~PhotonManager() {
  if (connection) connection->SetCallbacks(nullptr);
  if (instance == this) instance = nullptr;
  if (Port<RoomPort>::Get().Exists() && &Port<RoomPort>::Get() == this)
    Port<RoomPort>::Install(nullptr);
}

void PhotonManager::Awake() {
  if (instance && instance != this) {
    // _awoken stays false on the duplicate, so its Start sets up no timers even if it still runs.
    platform::Destroy(sceneObject());
    return;
  }
  instance = this;
  _awoken = true;
  platform::DontDestroyOnLoad(sceneObject());
  if (!connection) connection = std::make_unique<RoomClientConnection>();
  connection->SetCallbacks(this);
  Port<RoomPort>::Install(this);
  // The handler captures `this`, so the subscription is kept in a member and reset in OnDestroy.
  _sceneLoaded = sceneObject()->manager().sceneLoaded.Subscribe(
      [this](platform::Scene& scene, platform::LoadSceneMode) { OnSceneLoaded(scene.name()); });
  // Delayed and repeating calls find their method by these strings. The same text must be used to
  // schedule and to cancel, as OnDisconnected does for the random game's start.
  DefineMethod(CHECKPINGMETHOD, [this] { CheckPing(); });
  DefineMethod(DISCONNECTEDFROMINTERNETWHENPUNCONNECTED,
               [this] { disconnectedFromInternetWhenPUNConnected(); });
  DefineMethod("CheckIfAnyRandomPlayerFound", [this] { CheckIfAnyRandomPlayerFound(); });
  DefineMethod("StartTheOnlineRandomGameWithDelay",
               [this] { StartTheOnlineRandomGameWithDelay(); });
  DefineMethod("StartTheOnlinePrivateGameWithDelay",
               [this] { StartTheOnlinePrivateGameWithDelay(); });
  DefineMethod("CloseRoomAndStartPrivateGame", [this] { CloseRoomAndStartPrivateGame(); });
  DefineMethod("HandleTurnEndedCallWhenMCSwitched",
               [this] { HandleTurnEndedCallWhenMCSwitched(); });
  DefineMethod("MasterRecovery", [this] { MasterRecovery(); });
}

void PhotonManager::Start() {
  if (!_awoken) return;
  InvokeRepeating(CHECKPINGMETHOD, kFirstPing, kPingEvery);
  InvokeRepeating(DISCONNECTEDFROMINTERNETWHENPUNCONNECTED, kFirstAckCheck, kAckCheckEvery);
  if (platform::Event<bool>* setup = Account().SetupCompleteEvent())
    _setupComplete = setup->Subscribe([this](bool success) { OnPlayfabSetupComplete(success); });
}

void PhotonManager::OnDestroy() {
  _setupComplete.Reset();
  _sceneLoaded.Reset();
  if (connection) connection->SetCallbacks(nullptr);
}

void PhotonManager::Update() {
  LossDisplay();
}

// --- read-only views

const rooms::RoomPlayer* PhotonManager::localPlayer() const {
  // Room() dereferences the connection unchecked, so each view tests the pointer first.
  return connection ? Room().LocalPlayer() : nullptr;
}
bool PhotonManager::isMasterClient() const {
  return connection && localPlayer() && Room().IsMasterClient();
}
bool PhotonManager::isConnectedAndReady() const {
  return connection && Room().IsConnectedAndReady();
}
bool PhotonManager::inLobby() const {
  return connection && Room().InLobby();
}
bool PhotonManager::inRoom() const {
  return connection && Room().InRoom();
}
// Null outside a room, even if the connection still holds room information; the code, the count
// and the player list all build on this.
const rooms::RoomInfo* PhotonManager::currentRoom() const {
  return inRoom() ? Room().CurrentRoom() : nullptr;
}
int PhotonManager::totalActivePlayers() const {
  const rooms::RoomInfo* room = currentRoom();
  return room ? room->playerCount() : 0;
}
// -1 stands for no local player, so callers must not take it for an actor number.
int PhotonManager::localPlayerID() const {
  const rooms::RoomPlayer* local = localPlayer();
  return local ? local->actorNumber : -1;
}
std::string PhotonManager::roomCode() const {
  const rooms::RoomInfo* room = currentRoom();
  return room ? room->name : std::string();
}
// Returns copies, so the list stays valid when the room's own players change.
std::vector<rooms::RoomPlayer> PhotonManager::players() const {
  std::vector<rooms::RoomPlayer> list;
  if (const rooms::RoomInfo* room = currentRoom()) {
    for (const auto& [actor, player] : room->players) list.push_back(player);
  }
  return list;
}

// --- settings and checks

int PhotonManager::GameVersion() const {
  // A setting of 0 or more wins; otherwise the current skin's version is used, or 0 when no game
  // data is loaded.
  if (settings.gameVersion >= 0) return settings.gameVersion;
  const GameData* data = GameSkinData::TryCurrentGameData();
  return data ? data->gameVersion() : 0;
}

// The manager's own setting comes before the account's address. Trailing slashes go first so the
// path gets no double slash; then https becomes wss and http becomes ws. A base with any other
// prefix keeps it and just gains the path.
std::string PhotonManager::RoomsUrl() {
  std::string base =
      settings.serverAddress.empty() ? Account().ServerAddress() : settings.serverAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  for (auto [from, to] : {std::pair{"https://", "wss://"}, std::pair{"http://", "ws://"}}) {
    if (base.rfind(from, 0) == 0) return to + base.substr(std::string(from).size()) + "/rooms";
  }
  return base + "/rooms";
}

bool PhotonManager::CheckForNewVersion() {
  const int remote = Game::photonRemoteGameVersion;
  // A negative remote version means there is nothing to compare with, so the player is not asked.
  if (remote < 0) return false;
  // With version 12 here, a remote 13 asks for an update, while 12 or 11 does not. The result is
  // returned at once, without waiting for the player's answer.
  const bool outdated = GameVersion() < remote;
  if (outdated) {
    Shell().ShowQuestion(Text(LKeys::ALERT), Text(LKeys::UPDATEGAME), Text(LKeys::UPDATE),
                         Text(LKeys::CANCEL), [](bool update, bool) {
                           if (update) Shell().OpenStorePage();
                         });
  }
  return outdated;
}

// Runs once: dropping the subscription stops a later set-up from asking again. The version is
// checked whether or not the set-up succeeded.
void PhotonManager::OnPlayfabSetupComplete(bool /*success*/) {
  _setupComplete.Reset();
  InvokeDelayed(kVersionCheckDelay, [this] { CheckForNewVersion(); });
}

// --- watchdogs

void PhotonManager::CheckPing() {
  // The round trip is measured for listeners alone, so nothing is read while there are none.
  if (isConnectedAndReady() && onPhotonPingBroadcastEvent.Count() > 0)
    onPhotonPingBroadcastEvent.Invoke(Room().RoundTripTime());
}

// Judges the link by whether the acknowledgement time still changes, not by its size. If it last
// changed at server time 40.0, a check at 45.0 still passes because the limit must be exceeded,
// and one at 45.5 reports a loss. The next change clears it.
bool PhotonManager::disconnectedFromInternetWhenPUNConnected() {
  _isConnectedToPhoton = true;
  // A link that is already down is left to OnDisconnected; this check looks for one that claims to
  // be up but has gone silent.
  if (!connection || !Room().IsConnected()) return true;
  const std::int64_t ack = Room().InRoom() ? Room().LastAckTime() : 0;
  if (ack != m_LastPhotonACKTime) {
    m_LastPhotonACKTime = ack;
    // The time of change is taken from the server's clock, the same one the silence is measured on
    // below.
    m_LastPhotonACKTimeReceived = Room().ServerTime();
    _isConnectedToPhoton = true;
  } else if (m_LastPhotonACKTimeReceived != 0 &&
             Room().ServerTime() - m_LastPhotonACKTimeReceived > kAckSilenceSeconds) {
    _isConnectedToPhoton = false;
  }
  return _isConnectedToPhoton;
}

// Runs every frame, so _handlingDisconnection makes the loss and the recovery each act once. A
// loss is taken up only at the table or the game-over screen, but a recovery is handled on any
// screen, so the loading screen cannot outlast it.
void PhotonManager::LossDisplay() {
  const UIScreens screen = Game::uiScreen();
  if (!_isConnectedToPhoton && !_handlingDisconnection &&
      (screen == UIScreens::GameplayScreen || screen == UIScreens::GameOverScreen)) {
    _handlingDisconnection = true;
    VelmoraGameManager* manager = VelmoraGameManager::instance;
    Player* local = manager ? manager->localPlayer() : nullptr;
    // Saved now because the turn may move on while the link is down; TakeRejoinedTurn hands it
    // over later.
    Game::disconnectedInMyTurn = local && local->isMyTurn();
    Shell().ShowLoadingScreen(Text(LKeys::RETRYINGCONNECTION));
    if (screen == UIScreens::GameOverScreen) Shell().OnDisconnectedInGameOverScreen();
    if (Player* lost = manager ? manager->FindDisconnectedLocalPlayer() : nullptr) {
      // Both clocks are noted along with the time left, so that the pause can be measured on
      // either.
      pauseTime = std::chrono::system_clock::now();
      _pauseGameTime = platform::CurrentClock().time();
      Game::remaingTimeWhenDisconnected = lost->remainingTime();
    }
  } else if (_isConnectedToPhoton && _handlingDisconnection) {
    _handlingDisconnection = false;
    Shell().HideLoadingScreen();
  }
}

// The rejoin state stays where the reconnection writes it; the turn timer takes it once.
std::optional<RejoinedTurn> PhotonManager::TakeRejoinedTurn() {
  if (!Game::rejoinedGameAfterDisconnection) return std::nullopt;
  Game::rejoinedGameAfterDisconnection = false;
  // Copied before the flag below is cleared, or the caller would always see a turn that was not
  // its own. A second call finds no rejoin and gets nullopt.
  const RejoinedTurn turn{Game::disconnectedInMyTurn, Game::remaingTimeWhenDisconnected};
  Game::disconnectedInMyTurn = false;
  return turn;
}

// --- helpers

std::string PhotonManager::Text(LKeys key) {
  return Game::GetLocTxt(key);
}

// The callback runs however the message is closed, as both answer values are ignored. It may be
// empty, and calling an empty std::function would throw.
void PhotonManager::ShowAlert(LKeys body, std::function<void()> answered) {
  Shell().ShowMessage(Text(LKeys::ALERT), Text(body), Text(LKeys::OK),
                      [answered = std::move(answered)](bool, bool) {
                        if (answered) answered();
                      });
}

PUNOnJoinGameMessage PhotonManager::OwnJoinRecord() const {
  PUNOnJoinGameMessage entry;
  entry.playerID = localPlayerID();
  entry.PlayerProfileCC = std::make_shared<PlayerProfileCC>(Account().ProfileCard());
  entry.betAmount = Game::selectedBetAmount;
  return entry;
}

// Takes a snapshot by value: inactive players stay in the list with their flag, and a roster entry
// without a profile gets a default one, so no entry is lost and no null is dereferenced.
OnlineSeating PhotonManager::Seating() const {
  OnlineSeating seating;
  seating.localActor = localPlayerID();
  for (const rooms::RoomPlayer& p : players())
    seating.roomPlayers.push_back({p.actorNumber, p.isInactive});
  for (const PUNOnJoinGameMessage& entry : _playerProfiles) {
    seating.roster.push_back({entry.playerID,
                              entry.PlayerProfileCC ? *entry.PlayerProfileCC : PlayerProfileCC(),
                              entry.betAmount});
  }
  seating.lastGameProfiles = _lastGamePlayerProfiles;
  return seating;
}

// Outside a room the change is dropped, not kept for the next one.
void PhotonManager::UpdateCustomProperties(const std::string& key, const std::string& value) {
  if (inRoom()) Room().SetPlayerProperties({{key, value}});
}

std::optional<std::string> PhotonManager::GetCustomProperties(
    const std::string& key, const rooms::RoomPlayer& player) const {
  // nullopt means the key is absent, which callers can tell from a value that is present but
  // empty.
  auto it = player.customProperties.find(key);
  if (it == player.customProperties.end()) return std::nullopt;
  return it->second;
}

void PhotonManager::OnApplicationQuit() {
  if (connection && Room().IsConnected()) Room().Disconnect();
}

}  // namespace Velmora
