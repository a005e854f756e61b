#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/Messages.h"
#include "server/rooms/Peer.h"
#include "server/rooms/RoomConfig.h"
#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

namespace proto = platform::rooms;

// One room: its seats, its event cache and its master. Every member but the constructor needs
// `mutex` held; the service takes it after its own (never the other way round). Everything a
// room sends to its players is sent while the mutex is held, so each player receives the
// room's messages in one order.
class Room {
 public:
  Room(std::uint64_t id, std::string key, std::string name, const proto::RoomOptions& options,
       const RoomConfig& config, Clock::time_point now);

  std::mutex mutex;

  std::uint64_t id() const { return _id; }
  const std::string& key() const { return _key; }
  std::string version() const { return _key.substr(0, _key.find('\n')); }
  std::int64_t createdMs() const { return _createdMs; }
  // What the directory shows of the room.
  RoomListing Listing() const;
  const std::string& name() const { return _name; }
  const proto::RoomOptions& options() const { return _options; }
  std::size_t seatCount() const { return _seats.size(); }
  bool IsFull() const { return _seats.size() >= _options.maxPlayers; }
  // Whether a random join with these wishes may land here.
  bool Matches(const proto::Properties& expected, std::uint8_t maxPlayers) const;
  // The seat this user holds (active or not), or 0.
  std::int32_t SeatOf(const std::string& userId) const;

  // Seats the peer at the lowest free actor number and sends it the room, then the cache,
  // then tells the others.
  void Admit(const std::shared_ptr<Peer>& peer, std::uint32_t req, proto::JoinKind kind);
  // Gives a held seat (inactive, or active on an older connection, which is closed) to the
  // peer, keeping actor number and properties.
  void Reclaim(std::int32_t actor, const std::shared_ptr<Peer>& peer, std::uint32_t req,
               proto::JoinKind kind);
  // The peer's seat goes inactive (kept for the player time-to-live) or is freed at once.
  void Leave(const Peer& peer, bool becomeInactive, Clock::time_point now);

  void Relay(const Peer& peer, const proto::RaiseEvent& event);
  void Relay(const Peer& peer, const proto::RemoteCall& call);
  // Each returns the request's result code.
  std::int32_t SetProperties(const Peer& peer, proto::Properties properties);
  std::int32_t SetMaster(const Peer& peer, std::int32_t actor);
  std::int32_t SetFlags(const Peer& peer, std::optional<bool> open, std::optional<bool> visible);
  void SetNick(const Peer& peer, const std::string& nick);

  // Frees seats whose time-to-live ended; true once the room has no seat left and its
  // empty-room time-to-live is over, so it can go.
  bool Expire(Clock::time_point now);
  // Closes every seat's link: the node is stopping.
  void DropAll();

 private:
  struct Seat {
    std::int32_t actor = 0;
    std::string userId;
    std::string nick;
    proto::Properties properties;
    std::shared_ptr<Peer> peer;                // null while inactive
    std::optional<Clock::time_point> expires;  // inactive seats with a finite time-to-live
  };
  struct CachedEvent {
    std::uint8_t code;
    std::int32_t sender;
    std::optional<std::string> content;
  };

  Seat* ActiveSeatOf(const Peer& peer);
  proto::PlayerInfo InfoOf(const Seat& seat) const;
  void SendJoined(const Seat& seat, std::uint32_t req, proto::JoinKind kind);
  void SendToOthers(std::int32_t except, const net::WsFrame& frame);
  void SendToAll(const net::WsFrame& frame);
  template <class Fn>
  void ForReceivers(std::int32_t sender, proto::Receivers receivers,
                    const std::vector<std::int32_t>& targets, Fn&& fn);
  void Remove(std::int32_t actor);
  void MasterLeft();
  std::size_t ActiveCount() const;

  std::uint64_t _id;
  std::string _key, _name;
  proto::RoomOptions _options;
  const RoomConfig& _config;
  std::map<std::int32_t, Seat> _seats;
  std::vector<CachedEvent> _cache;
  std::int32_t _master = 0;
  Clock::time_point _emptySince;
  std::int64_t _createdMs;
};

}  // namespace server::rooms
