#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/LKeys.h"
#include "match/RoomPort.h"
#include "online/PunPayload.h"
#include "online/RoomConnection.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"

namespace Velmora {

class OnlineAccount;
class OnlineShell;

// Where the room manager finds the service.
struct PhotonSettings {
  // The server's base address (http://host:port or https://host:port); the rooms are at
  // ws(s)://host:port/rooms. Empty: the account's server.
  std::string serverAddress;
  // The version that keeps players of different builds apart; below 0: the current skin's.
  int gameVersion = -1;
  // How long a rejoined device waits for the master's match before it tries again.
  double resyncWaitSeconds = 10.0;
  // A private code that clashes is drawn again this many times before the player is told.
  int privateCodeTries = 8;
};

// The one client of the room service. Its connection side (PhotonManager.cpp,
// PhotonRooms.cpp, PhotonPlayers.cpp, PhotonDisconnect.cpp): the connection and its
// watchdogs, the lobby, random and private rooms, player properties, players entering and
// leaving, failed joins, reconnect and rejoin, the master hand-over and the new master's
// recovery. Its match side (PhotonSend.cpp, PhotonReceive.cpp, PhotonResync.cpp): the events of
// PunEvents, the roster and the start handshake, the chat call and the resync of a rejoined
// device. It is the match's room port, and every event a peer sends passes its gate before the
// match sees it.
class PhotonManager : public platform::Component,
                      public RoomPort,
                      public platform::rooms::RoomCallbacks {
 public:
  using OnPUNConnected = std::function<void(bool success)>;

  static constexpr const char* PLAYERPROFILECC = "ppCc";
  static constexpr const char* PLAYERWENTTOBG = "pWentToBG";
  static constexpr const char* GAMEMODE = "GameMode";
  static constexpr double WAITTIMEFORROOM = 15;
  static constexpr int PLAYERTTL = 10000;
  static constexpr const char* CHECKPINGMETHOD = "CheckPing";
  static constexpr const char* DISCONNECTEDFROMINTERNETWHENPUNCONNECTED =
      "disconnectedFromInternetWhenPUNConnected";
  static constexpr const char* CHATMESSAGE = "ChatMessage";

  inline static PhotonManager* instance = nullptr;
  inline static platform::Event<bool> onCreatedPrivateRoomEvent;
  inline static platform::Event<int> onMasterClientSwitchedEvent;

  // Set before the object wakes. Without a connection the manager makes its own room client.
  PhotonSettings settings;
  std::unique_ptr<RoomConnection> connection;

  explicit PhotonManager(std::unique_ptr<RoomConnection> roomConnection = nullptr);
  ~PhotonManager() override;

  // --- read-only views
  const rooms::RoomPlayer* localPlayer() const;
  bool isMasterClient() const;
  bool isConnectedAndReady() const;
  bool inLobby() const;
  bool inRoom() const;
  const rooms::RoomInfo* currentRoom() const;
  int totalActivePlayers() const;
  int localPlayerID() const;
  std::string roomCode() const;
  std::vector<rooms::RoomPlayer> players() const;
  const Roster& playerProfiles() const { return _playerProfiles; }
  int lastReceivedEvent() const { return _lastReceivedEvent; }
  const std::vector<std::shared_ptr<PlayerProfileCC>>& lastGamePlayerProfiles() const {
    return _lastGamePlayerProfiles;
  }
  PUNGameStates punGameState() const { return _punGameState; }
  bool isConnectedToPhoton() const { return _isConnectedToPhoton; }
  bool handlingDisconnection() const { return _handlingDisconnection; }
  const std::string& joinedRoomName() const { return _joinedRoomName; }
  int retryJoinRoomMaxCount() const { return _retryJoinRoomMaxCount; }
  double keepAliveInBackground() const { return _keepAliveInBackground; }

  // --- connection, lobby and rooms
  bool CheckForNewVersion();
  void OnPlayfabSetupComplete(bool success);
  void Connect();
  void JoinLobby(OnPUNConnected callback);
  void JoinRandomRoom() override;
  void CreateRoom(const std::string& roomName, std::uint8_t maxPlayers,
                  const rooms::Properties& roomProperties,
                  const std::vector<std::string>& lobbyProperties, bool isVisible);
  void CreatePrivateRoom(std::uint8_t maxPlayers);
  void JoinRoom(const std::string& roomName) override;
  void LeaveRoom() override;
  void DisconnectFromPhoton(bool unused = false) override;
  void InitPhoton();
  void ContinueToMainMenu();
  void RestartPrivateGame() override;
  void RestartOnlineRandomGame() override;
  void SendStartPrivateGameMessage() override;
  void StartTheOnlineRandomGameWithDelay();
  void StartTheOnlinePrivateGameWithDelay();
  void CheckIfAnyRandomPlayerFound() override;
  void CloseRoomAndStartPrivateGame();
  void ShowNoInternetDialog(std::function<void(bool, bool)> callback = {});
  void UpdateCustomProperties(const std::string& key, const std::string& value);
  std::optional<std::string> GetCustomProperties(const std::string& key,
                                                 const rooms::RoomPlayer& player) const;
  void SetPUNGameState(PUNGameStates state) { _punGameState = state; }
  void ClearPlayerProfilesCache() override { _lastGamePlayerProfiles.clear(); }
  void CancelHandleTurnEndedCallWhenMCSwitched();
  // The acknowledgement watchdog; also what the repeating call runs.
  bool disconnectedFromInternetWhenPUNConnected();
  void CheckPing();

  // --- the match's events (PhotonSend.cpp)
  void SetTurn(int playerIndex);
  void OnMyTurnBegin(int myIndex);
  void OnMyTurnEnd(int playerID);
  void RaiseOnValidDrop(const PUNMoveMessage& move);
  void SendDeckToOtherPlayers(const Deck& deck);
  void OnCardAddedToHand(int count, CardDragSourceType source);
  void OnLocalPlayerDeckTap(int playerID);
  void OnLocalPlayerDiscardPileTap(int playerID);
  void TurnSetToSkippedPlayer(int playerID);
  void SendNewGamePhaseToOthers(const VelmoraGame& game);
  void OnAddedAsFriend(const OnLineFriendAddedMessage& message) override;
  void MoveTopDeckCardToDiscardPileForOthers();
  void SendMessageToRoomChat(const std::string& message) override;
  void ChatMessage(const std::string& message, const std::string& senderPlayfabID);
  void StartTheGame(double startTimeDelay);
  void ResetEventsReceived() override { _lastReceivedEvent = 0; }

  // --- receipt (PhotonReceive.cpp) and the start handshake and resync (PhotonResync.cpp)
  void OnEvent(std::uint8_t code, const std::optional<std::string>& content,
               std::int32_t sender) override;
  void OnMCReceiveOtherPlayersProfile(const PUNOnJoinGameMessage& entry);
  void LoadTheLatestGameState(GamePtr game);
  // The game scene is being (re)built: events wait until it is ready, then apply in order.
  void OnGameSceneLoading();
  void OnGameSceneReady();
  void OnSceneLoaded(const std::string& scene);
  std::size_t heldEventCount() const { return _held.size(); }

  // --- the match's room port
  bool Exists() const override { return true; }
  bool IsMasterClient() const override { return isMasterClient(); }
  int LocalActorNumber() const override { return localPlayerID(); }
  void RaiseEvent(PunEvents code, int value, ReceiverGroup to) override;
  void SendCardsAddedToHand(int count, CardDragSourceType source) override;
  void SendDeck(const Deck& deck) override { SendDeckToOtherPlayers(deck); }
  void SendNewGamePhase(const VelmoraGame& game) override { SendNewGamePhaseToOthers(game); }
  void CancelTurnEndCheck() override { CancelHandleTurnEndedCallWhenMCSwitched(); }
  void OnValidDrop(const PUNMoveMessage& move, double sendDelay) override;
  void SendBuildPilesToOtherPlayers(const PUNBuildPilesSyncMessage& piles) override;
  void OnOppPlayerHitByLocalPlayer(const PUNOnOpponentHit& hit) override;
  void PlayerHitWithSkip(const PUNOnHitWithSkipCard& hit) override;
  void CompletedCurrentPhase(Player& player) override;
  void CompleteCurrentPhaseAndCreateNewPhase(Player& player) override;
  OnlineSeating Seating() const override;
  int TotalActivePlayers() const override { return totalActivePlayers(); }
  PUNGameStates GameState() const override { return _punGameState; }
  int LastReceivedEvent() const override { return _lastReceivedEvent; }
  std::optional<RejoinedTurn> TakeRejoinedTurn() override;
  bool InRoom() const override { return inRoom(); }
  void CachePlayerProfiles(std::vector<std::shared_ptr<PlayerProfileCC>> profiles) override {
    _lastGamePlayerProfiles = std::move(profiles);
  }
  void SendTheGameInstanceToOtherPlayers(VelmoraGame& game) override;

  // --- what the room service reports
  void OnConnected() override;
  void OnDisconnected(rooms::DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnLeftLobby() override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(std::int32_t code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(std::int32_t code, const std::string& message) override;
  void OnJoinRandomFailed(std::int32_t code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEntered(const rooms::RoomPlayer& player) override;
  void OnPlayerLeft(const rooms::RoomPlayer& player) override;
  void OnMasterClientSwitched(const rooms::RoomPlayer& newMaster) override;
  void OnRemoteCall(const std::string& method, const std::vector<std::string>& args,
                    std::int32_t sender) override;

  // The engine's pause notice, and a quit.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // PhotonManager.cpp
  RoomConnection& Room() const { return *connection; }
  std::string RoomsUrl();
  int GameVersion() const;
  void LossDisplay();
  PUNOnJoinGameMessage OwnJoinRecord() const;
  void ShowAlert(LKeys body, std::function<void()> answered = {});
  static std::string Text(LKeys key);

  // PhotonRooms.cpp
  void SetNickName();
  void CreateRandomRoomAfterFailedJoin();
  void OnPrivateRoomFull();
  void OnRandomRoomFull();
  void FailedJoinDialog(std::int32_t code);
  void BackToMenuIfAboveMainMenu();
  void PunGotDisconnectedDialog();
  void OpenGameScene();

  // PhotonPlayers.cpp
  void SwitchMasterClient();
  void MasterRecovery();
  void HandleTurnEndedCallWhenMCSwitched();
  void PlayerLeftToast(const std::string& name);

  // PhotonDisconnect.cpp
  bool MatchUnderWay(rooms::DisconnectCause cause) const;
  void TryReconnectAndRejoin();
  void GiveUpReconnecting();

  // PhotonSend.cpp
  void Raise(PunEvents code, std::optional<std::string> content, rooms::Receivers to,
             rooms::EventCaching caching = rooms::EventCaching::DoNotCache,
             std::vector<std::int32_t> targets = {});

  // PhotonReceive.cpp
  void Dispatch(const PunEvent& event);
  void ApplyMatchEvent(const PunEvent& event);
  void ApplyGame(const PunEvent& event, bool newHand);
  void ApplyPlayerDone(const PunEvent& event);

  // PhotonResync.cpp
  void RejoinAfterDisconnection();
  void OnPlayerReconnected(const PunEvent& event);
  void OnDisconnectedPlayerLoaded(const PunEvent& event);
  void OnCurrentPlayerData(int currentId);
  void AskForTheLatestMatch();
  void StartResyncWait();
  void ResyncTimedOut(int serial);
  void RestoreRejoinedSeat(Player& local, int currentId);

  bool _awoken = false;
  OnPUNConnected _lobbyCallback;
  Roster _playerProfiles;
  std::string _joinedRoomName;
  int _retryJoinRoomMaxCount = 3;
  PUNGameStates _punGameState = PUNGameStates::None;
  bool _isConnectedToPhoton = true;
  // When the local turn was paused or the link found lost, on the wall clock and on the game's.
  std::chrono::system_clock::time_point pauseTime;
  double _pauseGameTime = 0;
  int _lastReceivedEvent = 0;
  std::vector<std::shared_ptr<PlayerProfileCC>> _lastGamePlayerProfiles;
  std::int64_t m_LastPhotonACKTime = 0;
  double m_LastPhotonACKTimeReceived = 0;
  bool _handlingDisconnection = false;
  double _keepAliveInBackground = 30;
  int _privateCodeClashes = 0;
  bool _sceneLoading = false;
  std::deque<PunEvent> _held;
  bool _awaitingResync = false;
  int _resyncTries = 0;
  int _resyncSerial = 0;
  int _rejoinedSeat = -1;
  bool _wasMasterClient = false;
  int _holdSerial = 0;
  bool _resyncReload = false;
  platform::Subscription _sceneLoaded;
  platform::Subscription _setupComplete;
};

}  // namespace Velmora
