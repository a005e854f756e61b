/*
 * Brings the player from no connection into a room, and from there to the start of a match or back
 * to the menu. Requests that need the lobby park themselves as a callback, connect, and run again
 * once OnJoinedLobby fires. A random join that fails turns into a new room; OnJoinedRoom then
 * splits by play mode and by who is master. The play mode lives in Game and is read again in later
 * callbacks, so it must not change while a request is in flight.
 */
#include "core/Compression.h"
#include "core/Game.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "online/RoomCodes.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

constexpr double kStartAloneDelay = 0.5;
constexpr double kRestartDelay = 1.0;
constexpr double kClosePrivateRoomDelay = 0.1;
constexpr double kRoomCreatedToastSeconds = 5;
// CreateRoom puts this in _keepAliveInBackground, and CloseRoomAndStartPrivateGame lowers it to
// the 30 below, so a host waiting for guests has four times the allowance of one whose match is
// starting.
constexpr double kCreatedRoomKeepAlive = 120;
constexpr double kPrivateRoomKeepAlive = 30;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}
OnlineAccount& Account() {
  return Port<OnlineAccount>::Get();
}

std::string ModeName() {
  return enums::Name(Game::playMode());
}

template <class T>
std::string Wrapped(const T& value) {
  Compression::Bytes bytes = Compression::Zip(value);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// --- connection and lobby

void PhotonManager::Connect() {
  if (!Game::isConnectedToInternet()) return;
  if (!Room().IsConnectedAndReady()) {
    if (Room().IsConnected()) return;  // a connect is under way
    if (!Room().Connect(RoomsUrl(), Account().SessionTicket(), std::to_string(GameVersion())))
      platform::Log::Warning("rooms: can't connect to " + RoomsUrl());
    // The connect has only been started; OnConnected goes on to the lobby when it succeeds.
    return;
  }
  if (!Room().InLobby() && !Room().InRoom()) JoinLobby(nullptr);
}

void PhotonManager::InitPhoton() {
  if (!Room().IsConnected()) Connect();
}

void PhotonManager::DisconnectFromPhoton(bool /*unused*/) {
  Room().Disconnect();
}

// Holds a single callback: a newer call replaces one still waiting, which is then not run. The
// callback gets true from OnJoinedLobby or false from OnLeftLobby.
void PhotonManager::JoinLobby(OnPUNConnected callback) {
  _lobbyCallback = std::move(callback);
  if (Room().IsConnectedAndReady() && !Room().InRoom()) {
    Room().JoinLobby();
  } else {
    Connect();
  }
}

void PhotonManager::OnConnected() {
  Room().JoinLobby();
}

void PhotonManager::OnJoinedLobby() {
  // Taken out before it runs, because the callback may park a new one through JoinLobby. The old
  // room's state is reset first too, since the callback may ask for the next room at once.
  OnPUNConnected callback = std::exchange(_lobbyCallback, nullptr);
  _punGameState = PUNGameStates::None;
  _playerProfiles.clear();
  if (callback) callback(true);
}

void PhotonManager::OnLeftLobby() {
  if (OnPUNConnected callback = std::exchange(_lobbyCallback, nullptr)) callback(false);
}

void PhotonManager::SetNickName() {
  Room().SetNickName(Account().PlayerName());
}

// --- creating and joining rooms

void PhotonManager::CreateRoom(const std::string& roomName, std::uint8_t maxPlayers,
                               const rooms::Properties& roomProperties,
                               const std::vector<std::string>& lobbyProperties, bool isVisible) {
  if (!inLobby()) {
    // Captures copies, since the referenced arguments may be gone when the lobby answers. The
    // second inLobby() check keeps the request from parking itself again and again.
    JoinLobby([=, this](bool success) {
      if (success && inLobby())
        CreateRoom(roomName, maxPlayers, roomProperties, lobbyProperties, isVisible);
    });
    return;
  }
  _keepAliveInBackground = kCreatedRoomKeepAlive;
  rooms::RoomOptions options;
  options.maxPlayers = maxPlayers;
  options.isOpen = true;
  options.isVisible = isVisible;
  // One value serves both waits, so a room emptied by a dropout lasts as long as the place kept
  // for him.
  options.playerTtlMs = PLAYERTTL;
  options.emptyRoomTtlMs = PLAYERTTL;
  options.cleanupCacheOnLeave = true;
  options.customProperties = roomProperties;
  options.lobbyProperties = lobbyProperties;
  SetNickName();
  // A request refused on the spot takes the same path as one the server turns down, so the player
  // gets the dialog either way.
  if (!Room().CreateRoom(roomName, options)) OnCreateRoomFailed(rooms::ReturnCode::NotAllowed, "");
}

// Runs again from the top after the lobby answers, so mode, room and internet are checked afresh.
// The timer cancelled here belongs to an earlier room and could otherwise close the next one
// early.
void PhotonManager::JoinRandomRoom() {
  _lastReceivedEvent = 0;
  CancelInvoke("CheckIfAnyRandomPlayerFound");
  if (!Game::isOnlineGame()) return;
  if (inRoom()) {
    platform::Log::Info("rooms: already in a room; no random join");
    return;
  }
  if (!Game::isConnectedToInternet()) {
    ShowNoInternetDialog();
    return;
  }
  if (!inLobby()) {
    JoinLobby([this](bool success) {
      if (success) {
        JoinRandomRoom();
      } else {
        ShowNoInternetDialog();
      }
    });
    return;
  }
  SetNickName();
  if (!Room().JoinRandomRoom({{GAMEMODE, ModeName()}},
                             static_cast<std::uint8_t>(Game::totalPlayers)))
    OnJoinRandomFailed(rooms::ReturnCode::NotAllowed, "");
}

void PhotonManager::OnJoinRandomFailed(std::int32_t /*code*/, const std::string& /*message*/) {
  // Whatever the failure code, a room is made with the mode and seat count the search used.
  // GAMEMODE is also a lobby property, so that the next player's search can match on it.
  CreateRoom(NewRandomRoomName(ModeName()), static_cast<std::uint8_t>(Game::totalPlayers),
             {{GAMEMODE, ModeName()}}, {GAMEMODE}, true);
}

void PhotonManager::CreatePrivateRoom(std::uint8_t maxPlayers) {
  CancelInvoke("CheckIfAnyRandomPlayerFound");
  // Not visible, so a random search passes it by and guests come in by its code.
  CreateRoom(NewPrivateRoomCode(maxPlayers), maxPlayers, {{GAMEMODE, ModeName()}}, {GAMEMODE},
             false);
}

void PhotonManager::JoinRoom(const std::string& roomName) {
  if (!inLobby()) {
    JoinLobby([this, roomName](bool success) {
      if (success) JoinRoom(roomName);
    });
    return;
  }
  SetNickName();
  if (!Room().JoinRoom(roomName)) OnJoinRoomFailed(rooms::ReturnCode::NotAllowed, "");
}

void PhotonManager::LeaveRoom() {
  if (inRoom()) Room().LeaveRoom(true);
}

void PhotonManager::OnCreatedRoom() {
  if (Game::uiScreen() > UIScreens::LoginScreen && Game::playMode() == PlayModes::OnlineRandom)
    Shell().ShowToast(Text(LKeys::GAMECREATED), kRoomCreatedToastSeconds);
}

void PhotonManager::OnCreateRoomFailed(std::int32_t code, const std::string& /*message*/) {
  const bool clash = code == rooms::ReturnCode::RoomNameTaken;
  // The count rises only for a taken name in private mode, as && stops at the first false. With
  // privateCodeTries at 3, clashes one and two draw a new code and the third falls through to the
  // dialog. Giving up or joining a room sets it back to zero.
  if (clash && Game::playMode() == PlayModes::OnlinePrivate &&
      ++_privateCodeClashes < settings.privateCodeTries) {
    // Another room holds the code: a fresh one is drawn, without a word to the player.
    Shell().OnCreatePrivateRoomFailed();
    CreatePrivateRoom(static_cast<std::uint8_t>(Game::totalPlayers));
    return;
  }
  _privateCodeClashes = 0;
  platform::Log::Warning("rooms: a room could not be made (" + std::to_string(code) + ")");
  Shell().HideLoadingScreen();
  PunGotDisconnectedDialog();
}

// --- in a room

void PhotonManager::OnJoinedRoom() {
  _punGameState = PUNGameStates::JoinedGame;
  _privateCodeClashes = 0;
  // A rejoin skips the setup below, which would start the random wait or open the scene as if the
  // match were new.
  if (Game::rejoinedGameAfterDisconnection) {
    RejoinAfterDisconnection();
    return;
  }
  _retryJoinRoomMaxCount = 3;
  SetNickName();
  const rooms::RoomInfo* room = currentRoom();
  if (!room) return;
  _joinedRoomName = room->name;
  Game::roomName = room->name;
  // A guest who came by code learns the seat count here; the room's figure replaces the local one.
  Game::totalPlayers = room->options.maxPlayers;
  const bool master = isMasterClient();
  _wasMasterClient = master;
  const PlayModes mode = Game::playMode();
  if (mode == PlayModes::OnlinePrivate && master) onCreatedPrivateRoomEvent.Invoke(true);
  UpdateCustomProperties(PLAYERPROFILECC, Wrapped(Account().ProfileCard()));
  UpdateCustomProperties(PLAYERWENTTOBG, EncodeBool(false));
  if (mode == PlayModes::OnlineRandom) {
    Shell().ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
    if (master) {
      CancelInvoke("CheckIfAnyRandomPlayerFound");
      // Only the master runs the wait; when it ends, CheckIfAnyRandomPlayerFound closes the room
      // and announces the start.
      Invoke("CheckIfAnyRandomPlayerFound", WAITTIMEFORROOM);
    }
  } else if (mode == PlayModes::OnlinePrivate &&
             !Game::joiningPrivatePushNotificationGameFromGameScene) {
    if (master) {
      Shell().OnCreatePrivateRoom();
    } else {
      OpenGameScene();
    }
  }
  // Used up by this join, so that the next private room opens its screen or scene as usual.
  Game::joiningPrivatePushNotificationGameFromGameScene = false;
}

void PhotonManager::OnJoinRoomFailed(std::int32_t code, const std::string& /*message*/) {
  if (!Game::isOnlineGame()) return;
  Shell().HideLoadingScreen();
  // An invited guest sees the same message whatever the code. The flag is dropped first, so that a
  // later failed join is not taken for an invite.
  if (Game::acceptingInvite) {
    Game::acceptingInvite = false;
    ShowAlert(LKeys::HOSTDISCONNECTED, [this] { BackToMenuIfAboveMainMenu(); });
    return;
  }
  FailedJoinDialog(code);
}

void PhotonManager::FailedJoinDialog(std::int32_t code) {
  const bool privateMode = Game::playMode() == PlayModes::OnlinePrivate;
  auto back = [this] { BackToMenuIfAboveMainMenu(); };
  switch (code) {
    case rooms::ReturnCode::RoomFull:
      ShowAlert(LKeys::ROOMISFULL, back);
      return;
    case rooms::ReturnCode::RoomClosed:
      // A random room closed as we came; a private room has started without us.
      if (!privateMode) {
        JoinRandomRoom();
      } else {
        ShowAlert(LKeys::ROOMISFULL, back);
      }
      return;
    case rooms::ReturnCode::RoomNotFound:
      // With no game state yet, the room asked for was never joined, so the code is reported as
      // wrong. After a joined game the same answer means the match is lost, and the disconnect
      // dialog below is shown.
      if (_punGameState == PUNGameStates::None) {
        ShowAlert(privateMode ? LKeys::INVALIDROOMCODE : LKeys::NOTCONNECTEDTOPHOTON, back);
        return;
      }
      break;
    default:
      break;
  }
  PunGotDisconnectedDialog();
}

void PhotonManager::PunGotDisconnectedDialog() {
  ShowAlert(LKeys::PUNGOTDISCONNECTED, [this] {
    // Read when the closure runs, not when the alert is raised, as the manager may have come or
    // gone in between.
    if (VelmoraGameManager* manager = VelmoraGameManager::instance) manager->DestroyGameInstance();
    ContinueToMainMenu();
  });
}

void PhotonManager::BackToMenuIfAboveMainMenu() {
  // Relies on the numeric order of UIScreens: a screen counts as above the main menu when its
  // value is higher.
  if (Game::uiScreen() > UIScreens::MainMenuScreen) ContinueToMainMenu();
}

void PhotonManager::OpenGameScene() {
  // What the room sends while the scene is built waits for its table.
  OnGameSceneLoading();
  Shell().LoadLevelWithDelay();
}

void PhotonManager::OnLeftRoom() {
  if (Game::uiScreen() == UIScreens::MainMenuScreen) Shell().HideLoadingScreen();
}

// Held events and resync flags are dropped so that nothing queued for the abandoned match is
// played into the next one. LeaveRoom does nothing outside a room, so this also serves after a
// failed join.
void PhotonManager::ContinueToMainMenu() {
  Game::acceptingInvite = false;
  Game::disconnectedInMyTurn = false;
  // A rejoin given up must not make the next room look like a rejoin.
  Game::rejoinedGameAfterDisconnection = false;
  _punGameState = PUNGameStates::None;
  Game::roomCodeForInvitedGame.clear();
  _lastGamePlayerProfiles.clear();
  _held.clear();
  _awaitingResync = false;
  _sceneLoading = false;
  _resyncReload = false;
  LeaveRoom();
  _playerProfiles.clear();
  if (Game::uiScreen() > UIScreens::SettingsScreen) Shell().LoadIntroScene();
}

void PhotonManager::ShowNoInternetDialog(std::function<void(bool, bool)> callback) {
  Shell().ShowMessage(Text(LKeys::ALERT), Text(LKeys::CHECKCONNECTION), Text(LKeys::OK),
                      [callback = std::move(callback)](bool ok, bool cancelled) {
                        if (callback) callback(ok, cancelled);
                      });
}

// --- starting a match

void PhotonManager::CheckIfAnyRandomPlayerFound() {
  // The timer may fire after the player has left, changed mode or lost the master's role, so all
  // three are checked again. The room is closed before START_GAME goes out, so that nobody enters
  // once the start is announced.
  if (!inRoom() || Game::playMode() != PlayModes::OnlineRandom || !isMasterClient()) return;
  Room().SetRoomOpen(false);
  Room().SetRoomVisible(false);
  _playerProfiles = {OwnJoinRecord()};
  // Cached in the room, so that it also reaches a player who comes back after it was sent.
  Raise(PunEvents::START_GAME, std::nullopt, rooms::Receivers::Others,
        rooms::EventCaching::AddToRoomCache);
  // Alone in the room, the master has no answers to wait for and starts after half a second. With
  // others present no start is scheduled here.
  if (totalActivePlayers() == 1) {
    CancelInvoke("StartTheOnlineRandomGameWithDelay");
    Invoke("StartTheOnlineRandomGameWithDelay", kStartAloneDelay);
  }
}

// Closes the room and opens the scene but announces nothing; START_GAME is a separate call,
// SendStartPrivateGameMessage.
void PhotonManager::CloseRoomAndStartPrivateGame() {
  if (!inRoom() || Game::playMode() != PlayModes::OnlinePrivate) return;
  Room().SetRoomOpen(false);
  Room().SetRoomVisible(false);
  _playerProfiles = {OwnJoinRecord()};
  _keepAliveInBackground = kPrivateRoomKeepAlive;
  if (Shell().HasIntroController()) {
    OpenGameScene();
    return;
  }
  ShowAlert(LKeys::PUNGOTDISCONNECTED, [this] {
    DisconnectFromPhoton();
    ContinueToMainMenu();
  });
}

void PhotonManager::SendStartPrivateGameMessage() {
  // Reset ahead of the master check, so that guests start counting afresh as well.
  _lastReceivedEvent = 0;
  if (!isMasterClient()) return;
  Raise(PunEvents::START_GAME, std::nullopt, rooms::Receivers::Others,
        rooms::EventCaching::AddToRoomCache);
}

void PhotonManager::RestartPrivateGame() {
  _lastReceivedEvent = 0;
  // The master check waits until the timer fires, so whoever is master one second from now creates
  // the match, even if the role has changed hands.
  Invoke("StartTheOnlinePrivateGameWithDelay", kRestartDelay);
}

void PhotonManager::RestartOnlineRandomGame() {
  _lastReceivedEvent = 0;
  Invoke("StartTheOnlineRandomGameWithDelay", kRestartDelay);
}

// Reached by name through Invoke, so the strings passed there and to CancelInvoke must follow a
// rename.
void PhotonManager::StartTheOnlineRandomGameWithDelay() {
  if (!isMasterClient()) return;
  if (VelmoraGameManager* manager = VelmoraGameManager::instance) manager->CreateOnlineRandomGame();
}

void PhotonManager::StartTheOnlinePrivateGameWithDelay() {
  if (!isMasterClient()) return;
  if (VelmoraGameManager* manager = VelmoraGameManager::instance)
    manager->CreateOnlinePrivateGame();
}

}  // namespace Velmora
