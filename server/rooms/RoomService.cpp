/*
 * Serves the room protocol over WebSocket connections. Register checks ticket and version before
 * the upgrade, then makes a Peer and a Handler that passes its messages and its close to the
 * service. OnMessage decodes a message and dispatches it by type to a Handle specialization, which
 * works on the peer's room under that room's mutex or goes on to the create and join calls. _mutex
 * guards the tables of rooms and comes before any room's mutex; _peersMutex guards the peers kept
 * for heartbeats and is taken alone. Two timers send heartbeats and remove expired seats and
 * rooms.
 */
#include "server/rooms/RoomService.h"

#include <algorithm>
#include <variant>

#include "platform/Log.h"

namespace server::rooms {

namespace {

constexpr double kExpiryPeriodSeconds = 0.05;

// rfind with position 0 tests only the start of the header. "Bearer abc" gives "abc"; a different
// case of the prefix, or nothing after it, gives no ticket.
std::optional<std::string> BearerTicket(const HttpRequest& req) {
  auto header = req.Header("authorization");
  const std::string prefix = "Bearer ";
  if (!header || header->rfind(prefix, 0) != 0 || header->size() == prefix.size())
    return std::nullopt;
  return header->substr(prefix.size());
}

// The range leaves out space, control characters and bytes beyond ASCII. Room keys depend on this,
// as they put a newline between version and name.
std::optional<std::string> VersionOf(const HttpRequest& req) {
  auto it = req.query.find("version");
  if (it == req.query.end() || it->second.empty() || it->second.size() > proto::kMaxVersionBytes)
    return std::nullopt;
  for (char c : it->second)
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
      return std::nullopt;
  return it->second;
}

// Holds the peer by a strong reference, where the heartbeat table has only a weak one. The service
// is a plain reference and must outlive its connections.
class Handler : public net::WebSocketHandler {
 public:
  Handler(RoomService& service, std::shared_ptr<Peer> peer)
      : _service(service), _peer(std::move(peer)) {}
  void OnMessage(std::string_view payload, bool binary) override {
    _service.OnMessage(_peer, payload, binary);
  }
  void OnClose() override { _service.OnClose(_peer); }

 private:
  RoomService& _service;
  std::shared_ptr<Peer> _peer;
};

}  // namespace

RoomService::RoomService(RoomConfig config, std::shared_ptr<SessionVerifier> verifier,
                         std::shared_ptr<RoomDirectory> directory)
    : _config(config), _verifier(std::move(verifier)), _directory(std::move(directory)) {}

RoomService::~RoomService() {
  std::lock_guard lock(_mutex);
  for (auto& [key, room] : _rooms) {
    std::lock_guard roomLock(room->mutex);
    room->DropAll();
  }
  _rooms.clear();
  _byAge.clear();
}

// Welcome, Pong and Heartbeat all carry this count from _epoch, so a client can compare them with
// one another; it is no calendar time.
std::int64_t RoomService::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - _epoch).count();
}

std::size_t RoomService::roomCount() {
  std::lock_guard lock(_mutex);
  return _rooms.size();
}

void RoomService::Register(net::Router& router, const std::string& path) {
  net::WebSocketEndpoint endpoint;
  endpoint.check = [this](const HttpRequest& req) -> std::optional<HttpResponse> {
    // Has to come first: the ticket test below and the open callback both use _verifier without
    // testing it.
    if (!_verifier) return net::JsonError(503, "no ticket verifier on this node");
    auto ticket = BearerTicket(req);
    if (!ticket || !_verifier->Verify(*ticket))
      return net::JsonError(401, "a valid ticket is needed");
    if (!VersionOf(req)) return net::JsonError(400, "version must be 1-32 printable characters");
    return std::nullopt;
  };
  endpoint.open = [this](std::shared_ptr<net::WebSocketConnection> connection,
                         const HttpRequest& req) -> std::shared_ptr<net::WebSocketHandler> {
    // The check callback can only pass or refuse a request, so the user behind the ticket is
    // looked up again here.
    auto ticket = BearerTicket(req);
    auto user = ticket ? _verifier->Verify(*ticket) : std::nullopt;
    auto version = VersionOf(req);
    if (!user || !version) return nullptr;  // the ticket ran out between check and open
    auto peer = std::make_shared<Peer>(std::move(connection), *user, *version);
    {
      std::lock_guard lock(_peersMutex);
      // Keyed by the raw address, which OnClose uses to remove the entry.
      SliceOf(peer.get())[peer.get()] = peer;
    }
    const auto heartbeatMs = static_cast<std::uint32_t>(_config.heartbeatSeconds * 1000);
    peer->Send(proto::Encode(proto::Welcome{peer->userId, NowMs(), heartbeatMs}));
    return std::make_shared<Handler>(*this, peer);
  };
  router.AddWebSocket(path, std::move(endpoint));
  // Each call serves one slice, so a peer's turn comes once per heartbeat interval. With 10
  // seconds and 20 slices, a call would come every half second.
  router.Every(_config.heartbeatSeconds / kBeatSlices, [this] { Beat(); });
  // Time-to-live ends are honoured to within this period.
  router.Every(kExpiryPeriodSeconds, [this] { Expire(); });
}

void RoomService::OnClose(const std::shared_ptr<Peer>& peer) {
  // Moving the pointer out clears peer->room and keeps the room alive while its mutex is held. A
  // lost connection leaves its seat inactive rather than giving it up, so the player can rejoin
  // within the time-to-live.
  if (auto room = std::move(peer->room)) {
    std::lock_guard lock(room->mutex);
    room->Leave(*peer, true, Clock::now());
    Tell(*room);
  }
  std::lock_guard lock(_peersMutex);
  SliceOf(peer.get()).erase(peer.get());
}

void RoomService::Reply(const Peer& peer, std::uint32_t req, std::uint8_t op, std::int32_t code,
                        std::string message) {
  peer.Send(proto::Encode(proto::Response{req, op, code, std::move(message)}));
}

bool RoomService::TakeJoinAttempt(const Peer& peer) {
  return _joins.Take(peer.userId, peer.connection->remoteAddress(), Clock::now());
}

// The limit counts bytes, not characters. Empty text passes, so a caller that needs a name must
// test for that itself.
bool RoomService::ValidName(const std::string& text) const {
  return text.size() <= _config.maxNameBytes && text.find('\n') == std::string::npos;
}

// On false the reply has already gone out and the caller just returns. Call it before changing the
// peer, so that a refused request leaves the peer as it was.
bool RoomService::MayEnter(const Peer& peer, std::uint32_t req, std::uint8_t op,
                           const std::string& nick) {
  if (peer.room) {
    Reply(peer, req, op, proto::ReturnCode::NotAllowed, "already in a room");
    return false;
  }
  if (!ValidName(nick)) {
    Reply(peer, req, op, proto::ReturnCode::InvalidRequest, "nick name too long");
    return false;
  }
  return true;
}

// Needs _mutex and room->mutex held.
void RoomService::Enter(const std::shared_ptr<Peer>& peer, const std::shared_ptr<Room>& room,
                        std::uint32_t req, proto::JoinKind kind) {
  peer->room = room;
  peer->inLobby = false;
  // Actor number 0 means no seat. The test applies to every kind of join, so a random join that
  // lands where the user still has a seat gets that seat back instead of a second one.
  if (std::int32_t held = room->SeatOf(peer->userId)) {
    room->Reclaim(held, peer, req, kind);
  } else {
    room->Admit(peer, req, kind);
  }
  Tell(*room);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::Ping& m) {
  // The client's own time goes back unchanged, so it can work out the round trip without the
  // server remembering anything.
  peer->Send(proto::Encode(proto::Pong{m.clientTimeMs, NowMs()}));
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::JoinLobby& m) {
  if (peer->room) return Reply(*peer, m.req, m.kTag, proto::ReturnCode::NotAllowed, "in a room");
  peer->inLobby = true;
  Reply(*peer, m.req, m.kTag, proto::ReturnCode::Ok);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::LeaveLobby& m) {
  peer->inLobby = false;
  Reply(*peer, m.req, m.kTag, proto::ReturnCode::Ok);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::CreateRoom& m) {
  Create(peer, m);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::JoinRoom& m) {
  JoinByName(peer, m.req, m.kTag, m.name, m.nick, proto::JoinKind::Join);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::JoinRandom& m) {
  JoinRandom(peer, m);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::Rejoin& m) {
  // Shares the path of a join by name; the kind makes it fail when the user has no seat in the
  // room.
  JoinByName(peer, m.req, m.kTag, m.name, m.nick, proto::JoinKind::Rejoin);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::LeaveRoom& m) {
  // Clearing peer->room first makes a second leave fail with NotAllowed. The local pointer
  // outlives the lock in the block below, so the mutex is never destroyed while held.
  auto room = std::move(peer->room);
  if (!room) return Reply(*peer, m.req, m.kTag, proto::ReturnCode::NotAllowed, "not in a room");
  {
    std::lock_guard lock(room->mutex);
    room->Leave(*peer, m.becomeInactive, Clock::now());
    Tell(*room);
  }
  peer->actor = 0;
  Reply(*peer, m.req, m.kTag, proto::ReturnCode::Ok);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::RaiseEvent& m) {
  // An enum made from a received byte can hold a value with no enumerator, so the range is tested
  // before Relay acts on it. A bad event is only logged; the sender gets no reply.
  if (!peer->room || static_cast<std::uint8_t>(m.receivers) > 3 ||
      static_cast<std::uint8_t>(m.caching) > 1) {
    platform::Log::Debug("rooms: event dropped from " + peer->userId +
                         " (not in a room or bad options)");
    return;
  }
  std::lock_guard lock(peer->room->mutex);
  peer->room->Relay(*peer, m);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::RemoteCall& m) {
  // An empty method is tested apart because ValidName accepts it.
  if (!peer->room || static_cast<std::uint8_t>(m.receivers) > 3 || m.method.empty() ||
      !ValidName(m.method)) {
    platform::Log::Debug("rooms: remote call dropped from " + peer->userId);
    return;
  }
  std::lock_guard lock(peer->room->mutex);
  peer->room->Relay(*peer, m);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::SetProperties& m) {
  std::int32_t code = proto::ReturnCode::NotAllowed;
  if (peer->room) {
    std::lock_guard lock(peer->room->mutex);
    code = peer->room->SetProperties(*peer, m.properties);
  }
  // Success sends the caller no response; a refusal goes out under request number 0.
  if (code != proto::ReturnCode::Ok) Reply(*peer, 0, m.kTag, code, "properties refused");
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::SetMaster& m) {
  std::int32_t code = proto::ReturnCode::NotAllowed;
  if (peer->room) {
    std::lock_guard lock(peer->room->mutex);
    // The directory isn't told, as a listing doesn't hold the master.
    code = peer->room->SetMaster(*peer, m.actor);
  }
  Reply(*peer, m.req, m.kTag, code);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::SetRoomFlags& m) {
  std::int32_t code = proto::ReturnCode::NotAllowed;
  if (peer->room) {
    std::lock_guard lock(peer->room->mutex);
    code = peer->room->SetFlags(*peer, m.isOpen, m.isVisible);
    // Open and visible are part of the listing, which random joins from other nodes are matched
    // against.
    Tell(*peer->room);
  }
  Reply(*peer, m.req, m.kTag, code);
}

template <>
void RoomService::Handle(const std::shared_ptr<Peer>& peer, const proto::SetNick& m) {
  if (!ValidName(m.nick)) return;
  // Kept even outside a room, where a later rejoin that gives no nick will use it.
  peer->nick = m.nick;
  if (!peer->room) return;
  std::lock_guard lock(peer->room->mutex);
  peer->room->SetNick(*peer, m.nick);
}

void RoomService::OnMessage(const std::shared_ptr<Peer>& peer, std::string_view bytes,
                            bool binary) {
  // A text frame counts as malformed, like bytes that don't decode, and costs the client its
  // connection. Messages that decode but carry bad options are merely refused or dropped.
  auto message = binary ? proto::DecodeClientMessage(bytes) : std::nullopt;
  if (!message) {
    platform::Log::Warning("rooms: malformed message from " + peer->userId + "@" +
                           peer->connection->remoteAddress() + "; closing it");
    peer->connection->Close(net::CloseCode::ProtocolError, "malformed message");
    return;
  }
  std::visit([&](const auto& m) { Handle(peer, m); }, *message);
}

// Needs _mutex held. The argument must not be the pointer stored in _rooms itself: the first erase
// would destroy it, and the lines after still read the room through it.
void RoomService::Drop(const std::shared_ptr<Room>& room) {
  _rooms.erase(room->key());
  _byAge.erase(room->id());
  if (_directory->Shared()) _directory->Gone(room->version(), room->name());
}

RoomService::Slice& RoomService::SliceOf(const Peer* peer) {
  // Addresses are multiples of the alignment, so without the division their low bits would crowd
  // peers into few slices. With alignment 16 and 8 slices, 4096 and 4112 would both fall in slice
  // 0; divided, they are 256 and 257 and fall in 0 and 1.
  return _peers[(reinterpret_cast<std::uintptr_t>(peer) / alignof(Peer)) % kBeatSlices];
}

// One slice a call. A peer that heard anything from the server within the interval needs no
// beat: its watchdog only asks that something arrives.
void RoomService::Beat() {
  const std::size_t slice = _nextBeat++ % kBeatSlices;
  const auto now = Clock::now();
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(_config.heartbeatSeconds));
  // Strong references are gathered under the lock and the sending is done after it, so connections
  // opening or closing don't wait for a round of sends.
  std::vector<std::shared_ptr<Peer>> due;
  {
    std::lock_guard lock(_peersMutex);
    for (auto& [raw, weak] : _peers[slice]) {
      auto p = weak.lock();
      // A peer quiet for 9 of 10 seconds is passed over and next looked at 10 seconds later, so
      // its silence can come near two intervals. Relaxed order is enough because the time guards
      // no other data.
      if (p && now - p->lastSent.load(std::memory_order_relaxed) >= interval)
        due.push_back(std::move(p));
    }
  }
  if (!due.empty()) {
    // Encoded once and shared by all the peers that are due.
    const auto beat = net::WsFrame::Binary(proto::Encode(proto::Heartbeat{NowMs()}));
    for (const auto& p : due) p->Send(beat);
  }
  // Once per full round of slices is often enough to clear out old join attempts.
  if (slice == 0) _joins.Forget(now);
}

void RoomService::Expire() {
  const auto now = Clock::now();
  std::lock_guard lock(_mutex);
  // Erasing from _rooms inside the loop would invalidate its iterator, so ended rooms are
  // collected first. These references also keep each room alive until its mutex has been released.
  // _mutex stays held throughout, so nobody can join a room between its expiry and its removal.
  std::vector<std::shared_ptr<Room>> gone;
  for (const auto& [key, room] : _rooms) {
    std::lock_guard roomLock(room->mutex);
    // Compared after Expire, so the directory hears only of rooms that lost a seat in this sweep.
    const std::size_t seats = room->seatCount();
    if (room->Expire(now)) gone.push_back(room);
    if (room->seatCount() != seats) Tell(*room);
  }
  for (const auto& room : gone) Drop(room);
}

}  // namespace server::rooms
