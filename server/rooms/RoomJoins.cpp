// Entering rooms: creating one, joining by name, rejoining, joining at random. With a shared
// directory, a room this node doesn't hold is looked up off the connection's loop and the client
// is sent to the node that holds it.

#include "platform/Log.h"
#include "server/net/RandomHex.h"
#include "server/rooms/RoomService.h"

namespace server::rooms {

namespace {

// The cast to unsigned char matters where plain char is signed: a UTF-8 byte such as 0xC3 would
// otherwise be negative, count as below 0x20, and make every accented name invalid.
bool HasControl(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

// The newline can't occur in a version (VersionOf admits 0x21 to 0x7e) or in a valid room name, so
// version "1.0" and name "den" give a key no other pair gives. Room::version() cuts at that
// newline, and an empty name yields the prefix JoinRandomHere searches by.
std::string RoomService::KeyOf(const std::string& version, const std::string& name) {
  return version + '\n' + name;
}

// Names are keys, here and in the directory: no control characters.
bool RoomService::ValidRoomName(const std::string& name) const {
  // An empty name passes; Create replaces it with a random one.
  return ValidName(name) && !HasControl(name);
}

// The caller holds the room's mutex, since Listing reads its seats and flags.
void RoomService::Tell(const Room& room) {
  if (_directory->Shared()) _directory->Changed(room.Listing());
}

// Takes no seat: the client has to join again at the other node. The name goes along because a
// random join never gave one.
void RoomService::Redirect(const Peer& peer, std::uint32_t req, std::uint8_t op,
                           const RoomLocation& where) {
  peer.Send(proto::Encode(proto::Redirect{req, op, where.url, where.name}));
}

// A directory that fails answers the request: the client never waits for nothing.
void RoomService::Lookup(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
                         std::function<void()> work) {
  // The lambda owns its peer, which therefore outlives a connection closed in the meantime. The
  // service is held by a bare pointer and must outlive the work.
  peer->connection->Defer([this, peer, req, op, work = std::move(work)] {
    try {
      work();
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("rooms: room directory failed: ") + e.what());
      Reply(*peer, req, op, proto::ReturnCode::InternalError, "room directory unavailable");
    }
  });
}

void RoomService::Create(const std::shared_ptr<Peer>& peer, const proto::CreateRoom& m) {
  // MayEnter has already replied when it returns false, so a second reply here would answer the
  // request twice.
  if (!MayEnter(*peer, m.req, m.kTag, m.nick)) return;
  proto::RoomOptions options = m.options;
  // With a limit of 20, a request for 0 or 50 gets 20, while 8 stays 8.
  if (options.maxPlayers == 0 || options.maxPlayers > _config.maxPlayersPerRoom) {
    options.maxPlayers = _config.maxPlayersPerRoom;
  }
  if (!ValidRoomName(m.name) ||
      PropertiesBytes(options.customProperties) > _config.maxPropertiesBytes ||
      options.lobbyProperties.size() > proto::kMaxLobbyProperties) {
    return Reply(*peer, m.req, m.kTag, proto::ReturnCode::InvalidRequest,
                 "room name or properties too large");
  }
  // Enter takes no nick, so it has to be on the peer before the room is entered.
  peer->nick = m.nick;
  const std::string name = m.name.empty() ? net::RandomHex(12) : m.name;
  if (!_directory->Shared()) return CreateHere(peer, m.req, name, options);
  // Everything is captured by value, as m is only a reference and the work may run after this call
  // has returned.
  Lookup(peer, m.req, m.kTag, [this, peer, req = m.req, name, options] {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The claim lists no seats and no lobby properties; the real listing follows when Enter calls
    // Tell.
    RoomListing claim{peer->appVersion,  name, now, options.maxPlayers, 0, options.isOpen,
                      options.isVisible, {}};
    // Claimed before _mutex is taken, because the directory may block and would hold up every room
    // on the node.
    if (!_directory->Claim(claim))
      return Reply(*peer, req, proto::CreateRoom::kTag, proto::ReturnCode::RoomNameTaken,
                   "room name exists");
    CreateHere(peer, req, name, options);
  });
}

void RoomService::CreateHere(const std::shared_ptr<Peer>& peer, std::uint32_t req,
                             const std::string& name, const proto::RoomOptions& options) {
  constexpr std::uint8_t op = proto::CreateRoom::kTag;
  std::lock_guard lock(_mutex);
  const std::string key = KeyOf(peer->appVersion, name);
  // Without a shared directory this is the only test that a name is free. The name belongs to the
  // room found here, so it isn't given back as in the case below.
  if (_rooms.count(key)) {
    return Reply(*peer, req, op, proto::ReturnCode::RoomNameTaken, "room name exists");
  }
  if (_rooms.size() >= _config.maxRooms) {
    platform::Log::Warning("rooms: node holds its maximum of rooms; refusing a new one");
    if (_directory->Shared()) _directory->Gone(peer->appVersion, name);  // the name it claimed
    return Reply(*peer, req, op, proto::ReturnCode::NodeFull,
                 "no room for more rooms on this node");
  }
  // Ids rise with each room made, which is what lets _byAge stand for age. The counter is guarded
  // by _mutex.
  auto room = std::make_shared<Room>(_nextRoomId++, key, name, options, _config, Clock::now());
  _rooms.emplace(key, room);
  _byAge.emplace(room->id(), room);
  std::lock_guard roomLock(room->mutex);
  Enter(peer, room, req, proto::JoinKind::Create);
}

void RoomService::JoinByName(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
                             const std::string& name, const std::string& nick,
                             proto::JoinKind kind) {
  if (!MayEnter(*peer, req, op, nick)) return;
  if (!ValidRoomName(name))
    return Reply(*peer, req, op, proto::ReturnCode::InvalidRequest, "bad room name");
  // Charged before the room is looked for, so a wrong name costs as much as a right one. Names
  // refused above cost nothing.
  if (!TakeJoinAttempt(*peer))
    return Reply(*peer, req, op, proto::ReturnCode::TooManyAttempts, "slow down");
  // A rejoin without a nick keeps the one the peer already has; a plain join takes even an empty
  // one.
  if (kind == proto::JoinKind::Join || !nick.empty()) peer->nick = nick;
  if (JoinHere(peer, req, op, name, kind)) return;
  if (!_directory->Shared())
    return Reply(*peer, req, op, proto::ReturnCode::RoomNotFound, "no such room");
  Lookup(peer, req, op, [this, peer, req, op, name, kind] {
    if (JoinHere(peer, req, op, name, kind)) return;  // made here meanwhile
    if (auto where = _directory->Find(peer->appVersion, name))
      return Redirect(*peer, req, op, *where);
    Reply(*peer, req, op, proto::ReturnCode::RoomNotFound, "no such room");
  });
}

// True means the request has been answered, by a seat or by a refusal, and the caller must not
// reply again. False means this node has no such room and nothing was sent.
bool RoomService::JoinHere(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
                           const std::string& name, proto::JoinKind kind) {
  std::lock_guard lock(_mutex);
  auto it = _rooms.find(KeyOf(peer->appVersion, name));
  if (it == _rooms.end()) return false;
  const auto& room = it->second;
  std::lock_guard roomLock(room->mutex);
  // A held seat passes the closed and full tests, as it is already counted. In a room of 4 with
  // one seat inactive, that seat's user gets back in while a fifth user is told the room is full.
  const bool held = room->SeatOf(peer->userId) != 0;
  if (kind == proto::JoinKind::Rejoin && !held) {
    Reply(*peer, req, op, proto::ReturnCode::NoInactiveSeat, "no seat of this player to rejoin");
  } else if (!held && !room->options().isOpen) {
    Reply(*peer, req, op, proto::ReturnCode::RoomClosed, "room closed");
  } else if (!held && room->IsFull()) {
    Reply(*peer, req, op, proto::ReturnCode::RoomFull, "room full");
  } else {
    Enter(peer, room, req, kind);
  }
  return true;
}

// The oldest matching room of any node: this node's, or one elsewhere the client goes to.
void RoomService::JoinRandom(const std::shared_ptr<Peer>& peer, const proto::JoinRandom& m) {
  if (!MayEnter(*peer, m.req, m.kTag, m.nick)) return;
  peer->nick = m.nick;
  const auto noMatch = [this, peer, req = m.req] {
    Reply(*peer, req, proto::JoinRandom::kTag, proto::ReturnCode::NoMatchFound,
          "no open room matches");
  };
  if (!_directory->Shared()) {
    if (!JoinRandomHere(peer, m, std::nullopt)) noMatch();
    return;
  }
  Lookup(peer, m.req, m.kTag, [this, peer, m, noMatch] {
    auto elsewhere = _directory->FindRandom(peer->appVersion, m.expected, m.maxPlayers);
    // The time found elsewhere is the limit for this node's rooms: if that room dates from 900, a
    // match here from 800 is entered, and one from 1000 makes the client go there. A tie stays
    // here.
    if (JoinRandomHere(peer, m, elsewhere ? std::optional(elsewhere->createdMs) : std::nullopt))
      return;
    if (elsewhere) return Redirect(*peer, m.req, m.kTag, *elsewhere);
    noMatch();
  });
}

bool RoomService::JoinRandomHere(const std::shared_ptr<Peer>& peer, const proto::JoinRandom& m,
                                 std::optional<std::int64_t> notAfterMs) {
  const std::string prefix = KeyOf(peer->appVersion, "");
  std::lock_guard lock(_mutex);
  for (const auto& [id, room] : _byAge) {
    // The prefix ends in the newline, so version "1.0" doesn't match a room of version "1.0.1".
    if (room->key().compare(0, prefix.size(), prefix) != 0) continue;
    std::lock_guard roomLock(room->mutex);
    if (!room->Matches(m.expected, m.maxPlayers)) continue;
    // The walk starts at the oldest room, so once a match is too young the later ones needn't be
    // tried.
    if (notAfterMs && room->createdMs() > *notAfterMs) return false;
    Enter(peer, room, m.req, proto::JoinKind::Random);
    return true;
  }
  return false;
}

// Listings are copied under the locks and claimed after their release, since Claim may block. Its
// result is ignored: false can simply mean that this node already holds the name.
void RoomService::Announce() {
  std::vector<RoomListing> rooms;
  {
    std::lock_guard lock(_mutex);
    for (const auto& [key, room] : _rooms) {
      std::lock_guard roomLock(room->mutex);
      rooms.push_back(room->Listing());
    }
  }
  for (const auto& room : rooms) _directory->Claim(room);
}

}  // namespace server::rooms
