/*
 * Holds one room's seats, master, options and event cache, and sends its members every change.
 * Admit and Reclaim put a peer in a seat and send it a snapshot; Relay passes on its messages;
 * Leave, Remove and Expire take seats away. A seat without a peer is inactive: it keeps its number
 * for a return until its time runs out. Calls made for a peer first find its seat through
 * ActiveSeatOf. Nothing here locks, so calls on one room must not overlap.
 */
#include "server/rooms/Room.h"

#include <algorithm>

#include "platform/Log.h"

namespace server::rooms {

namespace {
// One frame for every receiver of a message.
template <class M>
net::WsFrame FrameOf(const M& message) {
  return net::WsFrame::Binary(proto::Encode(message));
}

}  // namespace

// The empty time starts at creation, so a room nobody enters can expire too. Expiry uses the
// steady clock; only the creation stamp is wall-clock time.
Room::Room(std::uint64_t id, std::string key, std::string name, const proto::RoomOptions& options,
           const RoomConfig& config, Clock::time_point now)
    : _id(id),
      _key(std::move(key)),
      _name(std::move(name)),
      _options(options),
      _config(config),
      _emptySince(now),
      _createdMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()) {}

// The player count includes inactive seats, and a lobby property with no value set is left out.
RoomListing Room::Listing() const {
  RoomListing out{version(),     _name,           _createdMs,         _options.maxPlayers,
                  _seats.size(), _options.isOpen, _options.isVisible, {}};
  for (const auto& key : _options.lobbyProperties) {
    auto it = _options.customProperties.find(key);
    if (it != _options.customProperties.end()) out.lobby.emplace(key, it->second);
  }
  return out;
}

bool Room::Matches(const proto::Properties& expected, std::uint8_t maxPlayers) const {
  if (!_options.isOpen || !_options.isVisible || IsFull()) return false;
  // A maxPlayers of 0 accepts a room of any size; 4 accepts only rooms made for exactly 4.
  if (maxPlayers != 0 && maxPlayers != _options.maxPlayers) return false;
  // LobbyMatches over Listing().lobby, without building the listing for every room tried.
  const auto& listed = _options.lobbyProperties;
  // A property not listed for the lobby fails the match even if its value is equal, so a search
  // can't probe hidden properties. An empty expectation matches.
  for (const auto& [key, value] : expected) {
    if (std::find(listed.begin(), listed.end(), key) == listed.end()) return false;
    auto it = _options.customProperties.find(key);
    if (it == _options.customProperties.end() || it->second != value) return false;
  }
  return true;
}

// Finds inactive seats too. Actor numbers start at 1, so 0 can mean that the user has none.
std::int32_t Room::SeatOf(const std::string& userId) const {
  for (const auto& [actor, seat] : _seats)
    if (seat.userId == userId) return actor;
  return 0;
}

// The number alone isn't enough: after Reclaim the replaced peer still carries the same actor
// number, and only the pointer comparison stops it from acting for the seat.
Room::Seat* Room::ActiveSeatOf(const Peer& peer) {
  auto it = _seats.find(peer.actor);
  if (it == _seats.end() || it->second.peer.get() != &peer) return nullptr;
  return &it->second;
}

std::size_t Room::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(
      _seats.begin(), _seats.end(), [](const auto& s) { return s.second.peer != nullptr; }));
}

proto::PlayerInfo Room::InfoOf(const Seat& seat) const {
  return proto::PlayerInfo{seat.actor, seat.userId, seat.nick, seat.peer == nullptr,
                           seat.properties};
}

void Room::SendToOthers(std::int32_t except, const net::WsFrame& frame) {
  for (const auto& [actor, seat] : _seats)
    if (seat.peer && actor != except) seat.peer->Send(frame);
}

void Room::SendToAll(const net::WsFrame& frame) {
  // No seat has number 0, so nobody is excepted.
  SendToOthers(0, frame);
}

// The seat must already be in the map with its peer set and the master chosen, because the
// snapshot is read from the room and sent through that peer.
void Room::SendJoined(const Seat& seat, std::uint32_t req, proto::JoinKind kind) {
  proto::Joined joined;
  joined.req = req;
  joined.kind = kind;
  joined.room.name = _name;
  joined.room.options = _options;
  joined.room.master = _master;
  joined.room.localActor = seat.actor;
  for (const auto& [actor, s] : _seats) joined.room.players.push_back(InfoOf(s));
  seat.peer->Send(proto::Encode(joined));
  // The cache comes before anything live, in the order it was raised.
  for (const CachedEvent& e : _cache)
    seat.peer->Send(proto::Encode(proto::Event{e.code, e.sender, e.content}));
}

// Takes the lowest free number: with seats 1 and 3 taken, the newcomer gets 2. Whether the room
// has space and the user already has a seat is for the caller to settle first.
void Room::Admit(const std::shared_ptr<Peer>& peer, std::uint32_t req, proto::JoinKind kind) {
  std::int32_t actor = 1;
  while (_seats.count(actor)) ++actor;
  Seat seat;
  seat.actor = actor;
  seat.userId = peer->userId;
  seat.nick = peer->nick;
  seat.peer = peer;
  // The master is 0 only while no seat is active, so there is nobody else to tell; the newcomer
  // learns it from its snapshot.
  if (_master == 0) _master = actor;
  auto& placed = _seats.emplace(actor, std::move(seat)).first->second;
  peer->actor = actor;
  SendJoined(placed, req, kind);
  SendToOthers(actor, FrameOf(proto::PlayerEntered{InfoOf(placed)}));
}

// The seat must exist, or at() throws. Number and properties survive the change of connection.
void Room::Reclaim(std::int32_t actor, const std::shared_ptr<Peer>& peer, std::uint32_t req,
                   proto::JoinKind kind) {
  auto& seat = _seats.at(actor);
  // The older connection's own Leave comes to nothing later, since the seat no longer holds its
  // peer.
  if (seat.peer && seat.peer != peer) {
    seat.peer->connection->Close(net::CloseCode::Replaced, "seat taken by a newer connection");
  }
  seat.peer = peer;
  seat.expires.reset();
  if (!peer->nick.empty()) seat.nick = peer->nick;
  peer->actor = actor;
  if (_master == 0) _master = actor;
  SendJoined(seat, req, kind);
  SendToOthers(actor, FrameOf(proto::PlayerEntered{InfoOf(seat)}));
}

void Room::Leave(const Peer& peer, bool becomeInactive, Clock::time_point now) {
  Seat* seat = ActiveSeatOf(peer);
  if (!seat) return;
  const std::int32_t actor = seat->actor;
  // A time to live of 0 means seats aren't held, so even a lost connection is removed at once.
  if (!becomeInactive || _options.playerTtlMs == 0) {
    Remove(actor);
  } else {
    seat->peer.reset();
    // A negative value asks for the longest hold allowed. With a maximum of 60000, -1 and 90000
    // both give 60000, while 5000 stays 5000.
    const std::int32_t ttl = _options.playerTtlMs < 0
                                 ? _config.maxPlayerTtlMs
                                 : std::min(_options.playerTtlMs, _config.maxPlayerTtlMs);
    seat->expires = now + std::chrono::milliseconds(ttl);
    SendToAll(FrameOf(proto::PlayerLeft{actor, true}));
    if (_master == actor) MasterLeft();
  }
  // Starts the clock that Expire reads. A Leave from a peer without an active seat returned
  // earlier, so it can't restart it.
  if (ActiveCount() == 0) _emptySince = now;
}

// The seat goes before the messages are sent, so the leaver gets none and can't be chosen as
// master again. Without the cleanup option its cached events stay for later joiners.
void Room::Remove(std::int32_t actor) {
  _seats.erase(actor);
  if (_options.cleanupCacheOnLeave) {
    std::erase_if(_cache, [actor](const CachedEvent& e) { return e.sender == actor; });
  }
  SendToAll(FrameOf(proto::PlayerLeft{actor, false}));
  if (_master == actor) MasterLeft();
}

// If 1 was master and seats 2 and 5 are active, 2 takes over. With none active the master stays 0
// and the next Admit or Reclaim fills it.
void Room::MasterLeft() {
  _master = 0;
  for (const auto& [actor, seat] : _seats) {
    if (seat.peer) {
      _master = actor;  // the map is ordered: the lowest active actor
      break;
    }
  }
  if (_master != 0) SendToAll(FrameOf(proto::MasterChanged{_master}));
}

// Inactive and unknown actors are skipped. The sender is left out only for Others; it can receive
// its own message as the master or as a named target.
template <class Fn>
void Room::ForReceivers(std::int32_t sender, proto::Receivers receivers,
                        const std::vector<std::int32_t>& targets, Fn&& fn) {
  switch (receivers) {
    case proto::Receivers::Others:
    case proto::Receivers::All:
      for (const auto& [actor, seat] : _seats) {
        if (seat.peer && (actor != sender || receivers == proto::Receivers::All)) fn(*seat.peer);
      }
      return;
    case proto::Receivers::MasterClient:
      if (auto it = _seats.find(_master); it != _seats.end() && it->second.peer)
        fn(*it->second.peer);
      return;
    case proto::Receivers::Targets: {
      // Sorted and stripped of repeats in a copy, so targets 3, 1, 3 reach actors 1 and 3 once
      // each.
      std::vector<std::int32_t> unique = targets;
      std::sort(unique.begin(), unique.end());
      unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
      for (std::int32_t actor : unique) {
        if (auto it = _seats.find(actor); it != _seats.end() && it->second.peer)
          fn(*it->second.peer);
      }
      return;
    }
  }
}

void Room::Relay(const Peer& peer, const proto::RaiseEvent& event) {
  const Seat* seat = ActiveSeatOf(peer);
  if (!seat) return;
  // The sender is the seat's, whatever the client might claim.
  const net::WsFrame frame = FrameOf(proto::Event{event.code, seat->actor, event.content});
  // Caching doesn't depend on the receivers: an event for one target is also replayed to later
  // joiners. With a limit of 100, the 101st is relayed but not stored.
  if (event.caching == proto::EventCaching::AddToRoomCache) {
    if (_cache.size() < _config.maxCachedEvents) {
      _cache.push_back({event.code, seat->actor, event.content});
    } else {
      platform::Log::Warning("rooms: cache of " + _name +
                             " is full; event relayed without caching");
    }
  }
  ForReceivers(seat->actor, event.receivers, event.targets, [&](const Peer& p) { p.Send(frame); });
}

// Remote calls aren't cached, so a later joiner doesn't see them.
void Room::Relay(const Peer& peer, const proto::RemoteCall& call) {
  const Seat* seat = ActiveSeatOf(peer);
  if (!seat) return;
  const net::WsFrame frame =
      FrameOf(proto::RemoteCallReceived{call.method, call.args, seat->actor});
  ForReceivers(seat->actor, call.receivers, call.targets, [&](const Peer& p) { p.Send(frame); });
}

// Replaces the whole set rather than merging, so a key left out is gone. The size is checked
// first; a refused set leaves the old one in place.
std::int32_t Room::SetProperties(const Peer& peer, proto::Properties properties) {
  Seat* seat = ActiveSeatOf(peer);
  if (!seat) return proto::ReturnCode::NotAllowed;
  if (PropertiesBytes(properties) > _config.maxPropertiesBytes)
    return proto::ReturnCode::InvalidRequest;
  seat->properties = std::move(properties);
  SendToAll(FrameOf(proto::PropertiesChanged{seat->actor, seat->properties}));
  return proto::ReturnCode::Ok;
}

// Only the current master may hand the role on, and only to an active seat. Naming itself succeeds
// without a message.
std::int32_t Room::SetMaster(const Peer& peer, std::int32_t actor) {
  const Seat* seat = ActiveSeatOf(peer);
  if (!seat || seat->actor != _master) return proto::ReturnCode::NotAllowed;
  auto it = _seats.find(actor);
  if (it == _seats.end() || !it->second.peer) return proto::ReturnCode::InvalidRequest;
  if (actor != _master) {
    _master = actor;
    SendToAll(FrameOf(proto::MasterChanged{_master}));
  }
  return proto::ReturnCode::Ok;
}

// A flag not given keeps its value, and the message carries both as they now stand.
std::int32_t Room::SetFlags(const Peer& peer, std::optional<bool> open,
                            std::optional<bool> visible) {
  const Seat* seat = ActiveSeatOf(peer);
  if (!seat || seat->actor != _master) return proto::ReturnCode::NotAllowed;
  if (open) _options.isOpen = *open;
  if (visible) _options.isVisible = *visible;
  SendToAll(FrameOf(proto::RoomFlags{_options.isOpen, _options.isVisible}));
  return proto::ReturnCode::Ok;
}

void Room::SetNick(const Peer& peer, const std::string& nick) {
  Seat* seat = ActiveSeatOf(peer);
  if (!seat) return;
  seat->nick = nick;
  SendToOthers(seat->actor, FrameOf(proto::NickChanged{seat->actor, nick}));
}

// Removes the inactive seats whose time is up and returns whether the room itself may be
// discarded.
bool Room::Expire(Clock::time_point now) {
  // Collected first, because Remove erases from the map being walked.
  std::vector<std::int32_t> ended;
  for (const auto& [actor, seat] : _seats)
    if (!seat.peer && seat.expires && *seat.expires <= now) ended.push_back(actor);
  for (std::int32_t actor : ended) Remove(actor);
  if (ActiveCount() > 0) return false;
  const auto emptyTtl =
      std::chrono::milliseconds(std::clamp(_options.emptyRoomTtlMs, 0, _config.maxEmptyRoomTtlMs));
  // Inactive seats hold the room open, but the empty time runs from when the last active player
  // left. With seats held 10 s and an empty room 5 s, both end at the first call from 10 s on.
  return _seats.empty() && now >= _emptySince + emptyTtl;
}

// Peers and rooms hold shared pointers to each other; letting go of the peers breaks that cycle.
// No messages are sent.
void Room::DropAll() {
  for (auto& [actor, seat] : _seats) seat.peer.reset();
}

}  // namespace server::rooms
