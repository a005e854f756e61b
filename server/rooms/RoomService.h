#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/auth/SessionVerifier.h"
#include "server/net/Router.h"
#include "server/rooms/JoinLimiter.h"
#include "server/rooms/Room.h"
#include "server/rooms/RoomConfig.h"
#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

// The realtime rooms of one node, behind the WebSocket endpoint /rooms. A connection shows a
// ticket (Authorization: Bearer ...) and its app version (?version=...); the player id comes
// from the ticket alone. See docs/room-protocol.md.
class RoomService {
 public:
  // The directory tells where the rooms of other nodes are; the default knows of none.
  RoomService(RoomConfig config, std::shared_ptr<SessionVerifier> verifier,
              std::shared_ptr<RoomDirectory> directory = std::make_shared<RoomDirectory>());
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  // The endpoint, and the heartbeat and the expiry of seats and rooms on the listener's timers.
  void Register(net::Router& router, const std::string& path = "/rooms");

  std::size_t roomCount();
  // Claims every room of this node again: after the directory forgot the node. Blocks.
  void Announce();
  // Milliseconds on the service's clock, as the clients see it.
  std::int64_t NowMs() const;

  // Used by the endpoint's handlers.
  void OnMessage(const std::shared_ptr<Peer>& peer, std::string_view bytes, bool binary);
  void OnClose(const std::shared_ptr<Peer>& peer);

 private:
  template <class M>
  void Handle(const std::shared_ptr<Peer>& peer, const M& message);
  void Reply(const Peer& peer, std::uint32_t req, std::uint8_t op, std::int32_t code,
             std::string message = {});
  bool TakeJoinAttempt(const Peer& peer);
  bool ValidName(const std::string& text) const;
  // The checks every request that enters a room shares; a failure was answered already.
  bool MayEnter(const Peer& peer, std::uint32_t req, std::uint8_t op, const std::string& nick);
  void Enter(const std::shared_ptr<Peer>& peer, const std::shared_ptr<Room>& room,
             std::uint32_t req, proto::JoinKind kind);

  // Joins (RoomJoins.cpp). A room on another node is looked up in the directory off the
  // connection's loop, and the client is sent there.
  static std::string KeyOf(const std::string& version, const std::string& name);
  bool ValidRoomName(const std::string& name) const;
  void Create(const std::shared_ptr<Peer>& peer, const proto::CreateRoom& m);
  void CreateHere(const std::shared_ptr<Peer>& peer, std::uint32_t req, const std::string& name,
                  const proto::RoomOptions& options);
  void JoinByName(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
                  const std::string& name, const std::string& nick, proto::JoinKind kind);
  // Whether this node holds the room; the join was answered then.
  bool JoinHere(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
                const std::string& name, proto::JoinKind kind);
  void JoinRandom(const std::shared_ptr<Peer>& peer, const proto::JoinRandom& m);
  // Enters the oldest matching room of this node not made after notAfterMs; false when none.
  bool JoinRandomHere(const std::shared_ptr<Peer>& peer, const proto::JoinRandom& m,
                      std::optional<std::int64_t> notAfterMs);
  // Runs directory work off the connection's loop.
  void Lookup(const std::shared_ptr<Peer>& peer, std::uint32_t req, std::uint8_t op,
              std::function<void()> work);
  void Redirect(const Peer& peer, std::uint32_t req, std::uint8_t op, const RoomLocation& where);
  // Tells the directory of a room's seats and flags; needs the room's mutex.
  void Tell(const Room& room);
  void Drop(const std::shared_ptr<Room>& room);
  void Beat();
  void Expire();

  RoomConfig _config;
  std::shared_ptr<SessionVerifier> _verifier;
  std::shared_ptr<RoomDirectory> _directory;
  const Clock::time_point _epoch = Clock::now();
  JoinLimiter _joins{_config};

  std::mutex _mutex;                                      // the room map; taken before any room's
  std::map<std::string, std::shared_ptr<Room>> _rooms;    // by version and name
  std::map<std::uint64_t, std::shared_ptr<Room>> _byAge;  // random joins fill the oldest first
  std::uint64_t _nextRoomId = 1;

  // Every connected peer, in slices that take turns for the heartbeat, so the beats of one
  // interval spread over it instead of leaving in one burst.
  static constexpr std::size_t kBeatSlices = 20;
  using Slice = std::unordered_map<const Peer*, std::weak_ptr<Peer>>;
  Slice& SliceOf(const Peer* peer);
  std::mutex _peersMutex;
  std::array<Slice, kBeatSlices> _peers;
  std::size_t _nextBeat = 0;  // the beat task's alone
};

}  // namespace server::rooms
