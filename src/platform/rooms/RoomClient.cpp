/*
 * Runs a game's session with a room server as a state machine that goes from Disconnected through
 * Connecting, Connected and Joining to InRoom, and by Leaving back to Connected. Methods such as
 * JoinRoom check the state, move it on and send a record; a true result means sent, not granted.
 * Answers take the other way: the link posts its items to the inbox, whose delivery runs Receive,
 * and Receive passes those of the current link to Handle. State and room are updated before the
 * game's callback runs, so a callback may start the next request.
 */
#include "platform/rooms/RoomClient.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform::rooms {

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None:
      return "None";
    case DisconnectCause::ConnectFailed:
      return "ConnectFailed";
    case DisconnectCause::InvalidAuthentication:
      return "InvalidAuthentication";
    case DisconnectCause::ClientTimeout:
      return "ClientTimeout";
    case DisconnectCause::ServerKick:
      return "ServerKick";
    case DisconnectCause::ServerShutdown:
      return "ServerShutdown";
    case DisconnectCause::ConnectionLost:
      return "ConnectionLost";
    case DisconnectCause::Replaced:
      return "Replaced";
    case DisconnectCause::ClientRequest:
      return "ClientRequest";
  }
  // The switch has no default, so that compilers can warn when a new cause isn't handled; a value
  // outside the cases ends up here.
  return "Unknown";
}

namespace {
// Splits ws://host:port/path or wss://host:port/path; null for anything else.
struct Url {
  std::string host, port, path;
  bool secure = false;
};
std::optional<Url> ParseUrl(const std::string& url) {
  Url out;
  out.secure = url.rfind("wss://", 0) == 0;
  if (!out.secure && url.rfind("ws://", 0) != 0) return std::nullopt;
  const std::string defaultPort = out.secure ? "443" : "80";
  std::string rest = url.substr(out.secure ? 6 : 5);
  const auto slash = rest.find('/');
  // Without a slash the position is npos, and this takes the whole rest.
  std::string authority = rest.substr(0, slash);
  out.path = slash == std::string::npos ? "/" : rest.substr(slash);
  // An IPv6 host has colons of its own, so the port is looked for only behind the closing bracket:
  // [v6]:9000 gives the host v6, without brackets, and the port 9000.
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    out.host = authority.substr(1, close - 1);
    out.port = close + 1 < authority.size() && authority[close + 1] == ':'
                   ? authority.substr(close + 2)
                   : defaultPort;
  } else {
    const auto colon = authority.find(':');
    out.host = authority.substr(0, colon);
    out.port = colon == std::string::npos ? defaultPort : authority.substr(colon + 1);
  }
  // A query is refused because Aim appends its own, starting with a question mark.
  if (out.host.empty() || out.port.empty() || out.path.find('?') != std::string::npos)
    return std::nullopt;
  return out;
}

std::string QueryEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Must be unsigned: std::isalnum is undefined for negative values, and a negative c would index
  // outside hex.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // The high four bits give the first digit and the low four the second: a plus sign, 0x2B,
      // becomes %2B.
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

RoomPlayer ToPlayer(const PlayerInfo& info, std::int32_t localActor) {
  return RoomPlayer{info.actor,     info.userId, info.nick, info.inactive, info.actor == localActor,
                    info.properties};
}
}  // namespace

namespace {
// Null when no Runtime is current; the inbox is then built without a scheduler.
Scheduler* InstalledScheduler() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &rt->scheduler : nullptr;
}
}  // namespace

RoomClient::RoomClient(RoomClientSettings settings)
    : _settings(settings), _inbox(InstalledScheduler()) {
  LinkSettings link;
  link.pingIntervalSeconds = settings.pingIntervalSeconds;
  link.timeoutSeconds = settings.timeoutSeconds;
  link.connectTimeoutSeconds = settings.connectTimeoutSeconds;
  link.caBundleFile = settings.caBundleFile;
  // The callback holds its own sender, so the link posts without reaching into _inbox, and Receive
  // runs only on delivery. Capturing this ties the link to the client's address, so the client
  // must stay where it is while the link lives.
  _link = std::make_unique<RoomLink>(link, [sender = _inbox.sender(), this](LinkItem item) {
    sender.Post([this, item = std::move(item)] { Receive(item); });
  });
}

RoomClient::~RoomClient() {
  // The link goes before any other member is destroyed, since its callback points back at this
  // client.
  _link.reset();
}

bool RoomClient::Connect(const std::string& url, const std::string& ticket,
                         const std::string& appVersion) {
  if (_state != ClientState::Disconnected) return false;
  if (appVersion.empty() || !ParseUrl(url)) {
    Log::Warning("rooms: can't connect to " + url +
                 " (a ws:// or wss://host:port/path address and a version are needed)");
    return false;
  }
  // Must come before Aim, which builds the version into _target.
  _appVersion = appVersion;
  Aim(url);
  _ticket = ticket;
  // Flags left from an earlier attempt would turn the coming welcome into a join instead of
  // OnConnected.
  _rejoinOnWelcome = false;
  _joinOnWelcome = false;
  _state = ClientState::Connecting;
  _inLobby = false;
  ResetRoom();
  // The number identifies this link; Receive drops items that carry another one.
  _generation = _link->Open(_host, _port, _target, _ticket, _secure);
  return true;
}

// Parses first and assigns after, so a bad url leaves the previous target whole. The path /rooms
// with version 1.2 gives the target /rooms?version=1.2.
bool RoomClient::Aim(const std::string& url) {
  auto parsed = ParseUrl(url);
  if (!parsed) return false;
  _url = url;
  _host = parsed->host;
  _port = parsed->port;
  _secure = parsed->secure;
  _target = parsed->path + "?version=" + QueryEscape(_appVersion);
  return true;
}

// Reuses the ticket and the address last aimed at, which after a redirect is the other node, and
// needs a room entered before. Unlike Connect it keeps _room, so the old copy stays until a Joined
// replaces it; Handle ignores room news while Connecting for that reason.
bool RoomClient::ReconnectAndRejoin() {
  if (_state != ClientState::Disconnected || _host.empty() || _lastRoomName.empty()) return false;
  _state = ClientState::Connecting;
  _inLobby = false;
  _rejoinOnWelcome = true;
  _generation = _link->Open(_host, _port, _target, _ticket, _secure);
  return true;
}

void RoomClient::Disconnect() {
  if (_state == ClientState::Disconnected) return;
  _link->Close();
  _generation = 0;  // nothing more from that link counts
  Lost(DisconnectCause::ClientRequest);
}

// The state is settled before the callback, so the game can call Connect or ReconnectAndRejoin
// from within OnDisconnected. _room is kept as last known.
void RoomClient::Lost(DisconnectCause cause) {
  _state = ClientState::Disconnected;
  _inLobby = false;
  _rejoinOnWelcome = false;
  _joinOnWelcome = false;
  if (_callbacks) _callbacks->OnDisconnected(cause);
}

std::uint32_t RoomClient::Request() {
  return _nextReq++;
}

// The true only says that the message was handed to the link; it lets callers send and return in
// one step.
template <class M>
bool RoomClient::SendMessage(const M& message) {
  _link->Send(Encode(message));
  return true;
}

bool RoomClient::JoinLobby() {
  if (_state != ClientState::Connected) return false;
  // The record needs its qualified name, because inside the class the bare one means this method.
  return SendMessage(platform::rooms::JoinLobby{Request()});
}

bool RoomClient::LeaveLobby() {
  if (_state != ClientState::Connected || !_inLobby) return false;
  return SendMessage(platform::rooms::LeaveLobby{Request()});
}

// Doesn't go through SendJoin, so the request isn't kept in _join and HandleRedirect has no create
// to repeat. Moving to Joining refuses further creates and joins until an answer comes.
bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (_state != ClientState::Connected) return false;
  _state = ClientState::Joining;
  return SendMessage(platform::rooms::CreateRoom{Request(), name, options, _nick});
}

template <class M>
bool RoomClient::SendJoin(const M& message) {
  if (_state != ClientState::Connected) return false;
  _state = ClientState::Joining;
  // Kept so that a redirect can repeat the join on another node.
  _join = message;
  return SendMessage(message);
}

bool RoomClient::JoinRoom(const std::string& name) {
  // The count starts anew for a join the game asks for. Repeats after a redirect call SendJoin
  // directly and so keep counting.
  _redirects = 0;
  return SendJoin(platform::rooms::JoinRoom{Request(), name, _nick});
}

bool RoomClient::JoinRandomRoom(const Properties& expected, std::uint8_t maxPlayers) {
  _redirects = 0;
  return SendJoin(platform::rooms::JoinRandom{Request(), expected, maxPlayers, _nick});
}

bool RoomClient::RejoinRoom(const std::string& name) {
  _redirects = 0;
  return SendJoin(platform::rooms::Rejoin{Request(), name, _nick});
}

// The room copy stays until the server's answer, when HandleResponse clears it.
bool RoomClient::LeaveRoom(bool becomeInactive) {
  if (_state != ClientState::InRoom) return false;
  _state = ClientState::Leaving;
  return SendMessage(platform::rooms::LeaveRoom{Request(), becomeInactive});
}

bool RoomClient::SetRoomOpen(bool open) {
  if (!InRoom() || !IsMasterClient()) return false;
  // Only the flag being set is filled in. The local options change when RoomFlags comes back, not
  // here.
  return SendMessage(SetRoomFlags{Request(), open, std::nullopt});
}

bool RoomClient::SetRoomVisible(bool visible) {
  if (!InRoom() || !IsMasterClient()) return false;
  return SendMessage(SetRoomFlags{Request(), std::nullopt, visible});
}

bool RoomClient::SetMasterClient(std::int32_t actorNumber) {
  if (!InRoom() || !IsMasterClient()) return false;
  // _room can be used unchecked, because IsMasterClient has just found the local player in it.
  const RoomPlayer* target = _room->Find(actorNumber);
  if (!target || target->isInactive) return false;
  return SendMessage(SetMaster{Request(), actorNumber});
}

bool RoomClient::RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                            const RaiseEventOptions& options) {
  if (!InRoom()) return false;
  return SendMessage(platform::rooms::RaiseEvent{code, std::move(content), options.receivers,
                                                 options.targetActors, options.caching});
}

bool RoomClient::CallRemote(const std::string& method, const std::vector<std::string>& args,
                            Receivers receivers, const std::vector<std::int32_t>& targets) {
  if (!InRoom()) return false;
  return SendMessage(RemoteCall{method, args, receivers, targets});
}

bool RoomClient::SetPlayerProperties(const Properties& changes) {
  RoomPlayer* local = InRoom() ? PlayerOf(_localActor) : nullptr;
  if (!local) return false;
  // The local copy changes at once, before the server answers, and then goes out whole. Handle
  // allows for this when the news of the change comes back.
  for (const auto& [key, value] : changes) local->customProperties[key] = value;
  return SendMessage(SetProperties{local->customProperties});
}

// Works in any state: outside a room the nick is only stored, and the next create or join carries
// it.
void RoomClient::SetNickName(const std::string& nick) {
  _nick = nick;
  if (RoomPlayer* local = InRoom() ? PlayerOf(_localActor) : nullptr) {
    local->nickName = nick;
    SendMessage(SetNick{nick});
  }
}

// The pointer leads into _room, so it must not be kept past an erase of that player or a
// replacement of the room.
RoomPlayer* RoomClient::PlayerOf(std::int32_t actor) {
  if (!_room) return nullptr;
  auto it = _room->players.find(actor);
  return it == _room->players.end() ? nullptr : &it->second;
}

const RoomPlayer* RoomClient::LocalPlayer() const {
  return InRoom() && _room ? _room->Find(_localActor) : nullptr;
}

bool RoomClient::IsMasterClient() const {
  const RoomPlayer* local = LocalPlayer();
  return local && _room->masterClientId == local->actorNumber;
}

int RoomClient::RoundTripTime() const {
  return _link->roundTripMs();
}
std::int64_t RoomClient::LastAckTime() const {
  return _link->lastReceivedMs();
}
std::int64_t RoomClient::ServerTimestampMs() const {
  return _link->serverNowMs();
}

void RoomClient::ResetRoom() {
  _room.reset();
  _localActor = 0;
}

void RoomClient::Service() {
  _inbox.Deliver();
}

void RoomClient::Receive(const LinkItem& item) {
  if (item.generation != _generation) return;  // from a link already given up
  if (auto* cause = std::get_if<DisconnectCause>(&item.what)) {
    // Cleared first, so that later items of the dead link are dropped. Clearing it after Lost
    // would wipe the number of a link the game opened from within OnDisconnected.
    _generation = 0;
    return Lost(*cause);
  }
  // An exception from a callback ends the handling of this message only, and the items after it
  // can still be handled.
  try {
    Handle(std::get<ServerMessage>(item.what));
  } catch (const std::exception& e) {
    Log::Error(std::string("rooms: a callback failed: ") + e.what());
  }
}

void RoomClient::Handle(const ServerMessage& message) {
  // With no callbacks set, calls go to this plain object, so the branches below need no null
  // checks.
  RoomCallbacks none;
  RoomCallbacks& cb = _callbacks ? *_callbacks : none;
  if (auto* m = std::get_if<Welcome>(&message)) {
    _userId = m->userId;
    _state = ClientState::Connected;
    if (_joinOnWelcome && _join) {
      // A redirect: the game sees the join go on, not a new connection.
      _joinOnWelcome = false;
      // The lambda takes a copy because SendJoin assigns to _join, the very object being visited.
      // SendJoin accepts the call because the state was set to Connected above.
      std::visit(
          [this](auto join) {
            join.req = Request();
            SendJoin(join);
          },
          *_join);
    } else if (_rejoinOnWelcome) {
      _rejoinOnWelcome = false;
      RejoinRoom(_lastRoomName);
    } else {
      cb.OnConnected();
    }
  } else if (auto* m = std::get_if<Response>(&message)) {
    HandleResponse(*m);
  } else if (auto* m = std::get_if<Joined>(&message)) {
    HandleJoined(*m);
  } else if (auto* m = std::get_if<Redirect>(&message)) {
    HandleRedirect(*m);
  } else if (!_room || _state == ClientState::Connecting) {
    // Room news with no room: left over from a room just left.
  } else if (auto* m = std::get_if<Event>(&message)) {
    cb.OnEvent(m->code, m->content, m->sender);
  } else if (auto* m = std::get_if<RemoteCallReceived>(&message)) {
    cb.OnRemoteCall(m->method, m->args, m->sender);
  } else if (auto* m = std::get_if<PlayerEntered>(&message)) {
    RoomPlayer player = ToPlayer(m->player, _localActor);
    // Overwrites an entry with the same actor, so a player who comes back replaces his inactive
    // one.
    _room->players[player.actorNumber] = player;
    cb.OnPlayerEntered(player);
  } else if (auto* m = std::get_if<PlayerLeft>(&message)) {
    RoomPlayer* player = PlayerOf(m->actor);
    if (!player) return;
    // Copied because the entry may be erased before the callback gets the player.
    RoomPlayer copy = *player;
    copy.isInactive = m->inactive;
    if (m->inactive) {
      player->isInactive = true;
    } else {
      _room->players.erase(m->actor);
    }
    cb.OnPlayerLeft(copy);
  } else if (auto* m = std::get_if<MasterChanged>(&message)) {
    _room->masterClientId = m->actor;
    // The new id is stored even if the actor isn't known here; only the callback is skipped then.
    if (const RoomPlayer* master = PlayerOf(m->actor)) cb.OnMasterClientSwitched(*master);
  } else if (auto* m = std::get_if<PropertiesChanged>(&message)) {
    RoomPlayer* player = PlayerOf(m->actor);
    if (!player) return;
    Properties changed;
    for (const auto& [k, v] : m->properties) {
      auto it = player->customProperties.find(k);
      // With a=1, b=2 held and a=1, b=3 arriving, only b counts as changed. For the local player
      // every key is reported, since SetPlayerProperties has already stored the new values and a
      // comparison would find no difference.
      if (it == player->customProperties.end() || it->second != v || player->isLocal)
        changed[k] = v;
    }
    player->customProperties = m->properties;
    cb.OnPlayerPropertiesUpdate(*player, changed);
  } else if (auto* m = std::get_if<RoomFlags>(&message)) {
    _room->options.isOpen = m->isOpen;
    _room->options.isVisible = m->isVisible;
    cb.OnRoomFlagsChanged(m->isOpen, m->isVisible);
  } else if (auto* m = std::get_if<NickChanged>(&message)) {
    if (RoomPlayer* player = PlayerOf(m->actor)) player->nickName = m->nick;
  }
}

void RoomClient::HandleResponse(const Response& r) {
  RoomCallbacks none;
  RoomCallbacks& cb = _callbacks ? *_callbacks : none;
  const bool ok = r.code == ReturnCode::Ok;
  switch (r.op) {
    case platform::rooms::JoinLobby::kTag:
      if (!ok) break;
      _inLobby = true;
      return cb.OnJoinedLobby();
    case platform::rooms::LeaveLobby::kTag:
      _inLobby = false;
      return cb.OnLeftLobby();
    // Success arrives as Joined, so for this and the joins below a Response means failure and the
    // code isn't tested.
    case platform::rooms::CreateRoom::kTag:
      _state = ClientState::Connected;
      return cb.OnCreateRoomFailed(r.code, r.message);
    case platform::rooms::JoinRoom::kTag:
    case platform::rooms::Rejoin::kTag:
      _state = ClientState::Connected;
      return cb.OnJoinRoomFailed(r.code, r.message);
    case platform::rooms::JoinRandom::kTag:
      _state = ClientState::Connected;
      return cb.OnJoinRandomFailed(r.code, r.message);
    case platform::rooms::LeaveRoom::kTag:
      if (!ok) break;
      _state = ClientState::Connected;
      ResetRoom();
      cb.OnLeftRoom();
      // OnLeftRoom may already have started a join or disconnected; only a client still idle is
      // told that it is ready again.
      if (_state == ClientState::Connected) cb.OnConnected();
      return;
    default:
      break;
  }
  if (!ok)
    Log::Warning("rooms: request " + std::to_string(r.op) + " refused (" + std::to_string(r.code) +
                 "): " + r.message);
}

// Follows the server to the node holding the room: a new link there with the same ticket, and
// the same join once it says welcome. A redirect that doesn't fit the join under way, names no
// ws:// address, or comes once too often, fails the join as the server's refusal would.
void RoomClient::HandleRedirect(const Redirect& r) {
  constexpr int kMaxRedirects = 3;
  const bool fits = _state == ClientState::Joining && _join &&
                    std::visit([&](const auto& join) { return join.kTag == r.op; }, *_join);
  if (!fits) return Log::Warning("rooms: a redirect for no join under way; ignored");
  // A link that began over TLS stays on it: the ticket is never sent in the clear.
  const auto to = ParseUrl(r.url);
  // Counted before the test, so redirects 1 to 3 are followed and the fourth is refused.
  if (++_redirects > kMaxRedirects || !to || (_secure && !to->secure)) {
    Log::Warning("rooms: not following a redirect to " + r.url);
    // Passing this off as a server answer puts the state back to Connected and picks the failure
    // callback that suits the join.
    return HandleResponse(Response{r.req, r.op, ReturnCode::InternalError, "bad redirect"});
  }
  Log::Info("rooms: room " + r.name + " is on " + r.url + "; going there");
  Aim(r.url);
  _joinOnWelcome = true;
  // The new number makes leftovers of the first link count for nothing. The state stays Joining
  // until the welcome, so the game can't slip in another request meanwhile.
  _generation = _link->Open(_host, _port, _target, _ticket, _secure);
}

void RoomClient::HandleJoined(const Joined& j) {
  RoomCallbacks none;
  RoomCallbacks& cb = _callbacks ? *_callbacks : none;
  RoomInfo room;
  room.name = j.room.name;
  room.options = j.room.options;
  room.masterClientId = j.room.master;
  // The snapshot's localActor is passed on, because _localActor still holds the old value at this
  // point.
  for (const PlayerInfo& info : j.room.players)
    room.players[info.actor] = ToPlayer(info, j.room.localActor);
  _room = std::move(room);
  _localActor = j.room.localActor;
  _lastRoomName = j.room.name;
  _state = ClientState::InRoom;
  _inLobby = false;
  if (j.kind == JoinKind::Create) cb.OnCreatedRoom();
  // OnCreatedRoom may have left the room or disconnected, and then OnJoinedRoom would be out of
  // date.
  if (_state == ClientState::InRoom) cb.OnJoinedRoom();
}

}  // namespace platform::rooms
