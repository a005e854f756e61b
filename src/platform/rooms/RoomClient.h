#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Inbox.h"
#include "platform/rooms/RoomLink.h"
#include "platform/rooms/RoomTypes.h"

namespace platform::rooms {

struct RoomClientSettings {
  double pingIntervalSeconds = 1.0;
  double timeoutSeconds = 10.0;  // silence from the server that ends the link
  double connectTimeoutSeconds = 5.0;
  // PEM file of the authorities a wss:// server must chain to; empty: VELMORA_CA_FILE, else
  // the system's. Certificates and host names are always verified.
  std::string caBundleFile;
};

enum class ClientState { Disconnected, Connecting, Connected, Joining, InRoom, Leaving };

// The game's client of the room service (docs/room-protocol.md). Network I/O runs on a thread
// of its own; state changes and callbacks happen on the main thread only, when the frame loop
// runs the installed runtime's scheduler (or calls Service()). Every request returns false
// when it can't be sent in the current state, and then no callback follows.
class RoomClient {
 public:
  explicit RoomClient(RoomClientSettings settings = {});
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // The one receiver of callbacks (null: none). It must outlive the client or be unset.
  void SetCallbacks(RoomCallbacks* callbacks) { _callbacks = callbacks; }

  // Connects to ws://host:port/path, or wss:// over TLS, with a backend session ticket; the app
  // version keeps players of different versions apart. OnConnected or OnDisconnected follows.
  bool Connect(const std::string& url, const std::string& ticket, const std::string& appVersion);
  // Ends the link; OnDisconnected(ClientRequest) follows.
  void Disconnect();
  // After a lost link: connects again with the last address and ticket and rejoins the last
  // room, keeping the actor number while the seat is held. OnJoinedRoom, OnJoinRoomFailed
  // (NoInactiveSeat once the time-to-live ended) or OnDisconnected follows.
  bool ReconnectAndRejoin();

  bool JoinLobby();
  bool LeaveLobby();
  // An empty name lets the server choose one.
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  // A random open, visible room whose lobby-listed properties hold these values; maxPlayers 0
  // takes any size.
  bool JoinRandomRoom(const Properties& expected, std::uint8_t maxPlayers);
  bool RejoinRoom(const std::string& name);
  // becomeInactive keeps the seat for the room's player time-to-live.
  bool LeaveRoom(bool becomeInactive);

  // Master only.
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);
  // Master only, to an active player; everyone gets OnMasterClientSwitched.
  bool SetMasterClient(std::int32_t actorNumber);

  // Reliable and in order within the room; the server stamps the sender.
  bool RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                  const RaiseEventOptions& options = {});
  bool CallRemote(const std::string& method, const std::vector<std::string>& args,
                  Receivers receivers = Receivers::Others,
                  const std::vector<std::int32_t>& targets = {});
  // Merges the changes into the local player's table and sends the whole table.
  bool SetPlayerProperties(const Properties& changes);
  void SetNickName(const std::string& nick);
  const std::string& NickName() const { return _nick; }

  ClientState state() const { return _state; }
  bool IsConnected() const {
    return _state != ClientState::Disconnected && _state != ClientState::Connecting;
  }
  bool IsConnectedAndReady() const {
    return _state == ClientState::Connected || _state == ClientState::InRoom;
  }
  bool InLobby() const { return _inLobby; }
  bool InRoom() const { return _state == ClientState::InRoom; }
  // The room joined last; after a lost link it stays readable (InRoom() false) until the
  // next connect.
  const RoomInfo* CurrentRoom() const { return _room ? &*_room : nullptr; }
  const RoomPlayer* LocalPlayer() const;
  bool IsMasterClient() const;
  const std::string& UserId() const { return _userId; }

  int RoundTripTime() const;  // milliseconds, smoothed
  // The client's own millisecond clock at the last message from the server; 0 before any.
  // It stops moving when the link goes quiet.
  std::int64_t LastAckTime() const;
  std::int64_t ServerTimestampMs() const;  // the server's clock, estimated
  double ServerTime() const { return static_cast<double>(ServerTimestampMs()) / 1000.0; }

  // Runs the callbacks that arrived so far; the scheduler calls it too.
  void Service();

 private:
  void Receive(const LinkItem& item);
  void Handle(const ServerMessage& message);
  void HandleResponse(const Response& r);
  void HandleJoined(const Joined& j);
  void HandleRedirect(const Redirect& r);
  // Points the client at a node: ws://host:port/path and the app version.
  bool Aim(const std::string& url);
  template <class M>
  bool SendJoin(const M& message);
  void Lost(DisconnectCause cause);
  std::uint32_t Request();
  template <class M>
  bool SendMessage(const M& message);
  RoomPlayer* PlayerOf(std::int32_t actor);
  void ResetRoom();

  RoomClientSettings _settings;
  Inbox _inbox;  // before the link, whose thread posts into it
  std::unique_ptr<RoomLink> _link;
  RoomCallbacks* _callbacks = nullptr;
  ClientState _state = ClientState::Disconnected;
  bool _inLobby = false;
  bool _rejoinOnWelcome = false;
  std::uint64_t _generation = 0;
  std::uint32_t _nextReq = 1;
  std::string _url, _host, _port, _target, _ticket, _appVersion, _userId, _nick;
  bool _secure = false;
  std::string _lastRoomName;
  // The join sent last, asked again at the node a redirect names (a few times at most).
  using Join =
      std::variant<platform::rooms::JoinRoom, platform::rooms::JoinRandom, platform::rooms::Rejoin>;
  std::optional<Join> _join;
  int _redirects = 0;
  bool _joinOnWelcome = false;
  std::optional<RoomInfo> _room;
  std::int32_t _localActor = 0;
};

}  // namespace platform::rooms
