/*
 * Defines the records that client and server exchange, and the template that turns one into bytes.
 * A record names its members once, in a static Fields that hands them to a visitor, and that one
 * list serves Encode for writing and the decoders for reading. S is deduced, so the same Fields
 * takes a const record when writing and a mutable one when reading. Records with a kTag can be
 * sent on their own; RoomOptions, PlayerInfo and RoomSnapshot have none and travel inside others.
 * The two variants at the end fix which records are accepted from which side.
 */
#pragma once

// The messages of the room protocol (docs/room-protocol.md). Each WebSocket binary message is
// one tag byte then the record's fields in the wire encoding.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rooms/Wire.h"

namespace platform::rooms {

using Properties = std::map<std::string, std::string>;

// Who receives an event or a remote call besides the server.
enum class Receivers : std::uint8_t { Others = 0, All = 1, MasterClient = 2, Targets = 3 };
// The values are spelled out, so reordering or inserting names can't shift a number that both ends
// rely on.
enum class EventCaching : std::uint8_t { DoNotCache = 0, AddToRoomCache = 1 };
// Which request a join answer belongs to.
enum class JoinKind : std::uint8_t { Create = 1, Join = 2, Random = 3, Rejoin = 4 };

// Results of requests. The room codes are the ones games test for.
namespace ReturnCode {
// The client compares answers with this value alone; whatever differs from it counts as a refusal.
inline constexpr std::int32_t Ok = 0;
// The client also makes up an answer with this code itself, when it won't follow a redirect.
inline constexpr std::int32_t InternalError = -1;
inline constexpr std::int32_t InvalidRequest = -2;
inline constexpr std::int32_t NotAllowed = -3;
inline constexpr std::int32_t TooManyAttempts = 32700;
inline constexpr std::int32_t NoInactiveSeat = 32748;
inline constexpr std::int32_t RoomNotFound = 32758;
inline constexpr std::int32_t NoMatchFound = 32760;
inline constexpr std::int32_t NodeFull = 32762;
inline constexpr std::int32_t RoomClosed = 32764;
inline constexpr std::int32_t RoomFull = 32765;
inline constexpr std::int32_t RoomNameTaken = 32766;
}  // namespace ReturnCode

// Goes up in CreateRoom and comes back in RoomSnapshot. After that the client changes only isOpen
// and isVisible in its copy, when RoomFlags arrives.
struct RoomOptions {
  std::uint8_t maxPlayers = 4;  // 0: the server's limit
  bool isOpen = true;
  bool isVisible = true;
  std::int32_t playerTtlMs = 0;     // an inactive seat is kept this long; -1 forever
  std::int32_t emptyRoomTtlMs = 0;  // a room without active players is kept this long
  bool cleanupCacheOnLeave = true;  // a leaver's cached events go with him
  Properties customProperties;
  std::vector<std::string> lobbyProperties;  // the custom properties random joins match on
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // Writing and reading both visit the fields in this order, so it is part of the protocol. A
    // new member must be added here as well as above, or it is never sent and the far side keeps
    // its default.
    v("maxPlayers", s.maxPlayers);
    v("isOpen", s.isOpen);
    v("isVisible", s.isVisible);
    v("playerTtlMs", s.playerTtlMs);
    v("emptyRoomTtlMs", s.emptyRoomTtlMs);
    v("cleanupCacheOnLeave", s.cleanupCacheOnLeave);
    v("customProperties", s.customProperties);
    v("lobbyProperties", s.lobbyProperties);
  }
  // Being defaulted, this takes in a new member by itself, even one left out of Fields; a record
  // with such a member set would no longer equal its own decoded copy.
  bool operator==(const RoomOptions&) const = default;
};

// One seat as sent over the wire. It doesn't say whether the player is the local one; the client
// works that out by comparing actor with the localActor of the snapshot.
struct PlayerInfo {
  std::int32_t actor = 0;
  std::string userId;
  std::string nick;
  bool inactive = false;
  Properties properties;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("userId", s.userId);
    v("nick", s.nick);
    v("inactive", s.inactive);
    v("properties", s.properties);
  }
  bool operator==(const PlayerInfo&) const = default;
};

// The whole state of a room, handed over on entry. The client replaces its room with this, and
// later messages amend that copy piece by piece.
struct RoomSnapshot {
  std::string name;
  RoomOptions options;
  std::int32_t master = 0;
  // Tells the receiver which of the players it is: with localActor 3, the entry whose actor is 3
  // becomes the local player.
  std::int32_t localActor = 0;
  std::vector<PlayerInfo> players;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("name", s.name);
    v("options", s.options);
    v("master", s.master);
    v("localActor", s.localActor);
    v("players", s.players);
  }
  bool operator==(const RoomSnapshot&) const = default;
};

// Client to server.
struct Ping {
  // Client tags run from 1 to 14 and server tags from 64 to 77. A tag must be unique within its
  // variant, because decoding settles on the first alternative that has it.
  static constexpr std::uint8_t kTag = 1;
  std::int64_t clientTimeMs = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("clientTimeMs", s.clientTimeMs);
  }
  bool operator==(const Ping&) const = default;
};
struct JoinLobby {
  static constexpr std::uint8_t kTag = 2;
  // Taken from the client's running counter. RoomClient doesn't match answers by this number; it
  // goes by the op of the answer and its own state.
  std::uint32_t req = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
  }
  bool operator==(const JoinLobby&) const = default;
};
struct LeaveLobby {
  static constexpr std::uint8_t kTag = 3;
  std::uint32_t req = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
  }
  bool operator==(const LeaveLobby&) const = default;
};
// The client expects success as a Joined of kind Create, and takes a Response to this request as a
// failure whatever its code.
struct CreateRoom {
  static constexpr std::uint8_t kTag = 4;
  std::uint32_t req = 0;
  std::string name;
  RoomOptions options;
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("name", s.name);
    v("options", s.options);
    v("nick", s.nick);
  }
  bool operator==(const CreateRoom&) const = default;
};
// The client keeps a copy of this request while it is under way, so that it can send it again,
// under a new req, after a Redirect.
struct JoinRoom {
  static constexpr std::uint8_t kTag = 5;
  std::uint32_t req = 0;
  std::string name;
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("name", s.name);
    v("nick", s.nick);
  }
  bool operator==(const JoinRoom&) const = default;
};
// Names no room. After a Redirect the client repeats these same criteria at the other node and
// doesn't use the room name the redirect gave.
struct JoinRandom {
  static constexpr std::uint8_t kTag = 6;
  std::uint32_t req = 0;
  Properties expected;
  std::uint8_t maxPlayers = 0;  // 0: any
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("expected", s.expected);
    v("maxPlayers", s.maxPlayers);
    v("nick", s.nick);
  }
  bool operator==(const JoinRandom&) const = default;
};
// Has the same fields as JoinRoom, so only the tag tells the two apart on the wire.
struct Rejoin {
  static constexpr std::uint8_t kTag = 7;
  std::uint32_t req = 0;
  std::string name;
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("name", s.name);
    v("nick", s.nick);
  }
  bool operator==(const Rejoin&) const = default;
};
struct LeaveRoom {
  static constexpr std::uint8_t kTag = 8;
  std::uint32_t req = 0;
  bool becomeInactive = false;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("becomeInactive", s.becomeInactive);
  }
  bool operator==(const LeaveRoom&) const = default;
};
struct RaiseEvent {
  static constexpr std::uint8_t kTag = 9;
  std::uint8_t code = 0;
  // Optional, so that an event without content stays distinct from one whose content is an empty
  // string.
  std::optional<std::string> content;
  Receivers receivers = Receivers::Others;
  // Actor numbers. The list is sent whatever receivers holds; the client doesn't drop it for
  // Others or All.
  std::vector<std::int32_t> targets;
  EventCaching caching = EventCaching::DoNotCache;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("code", s.code);
    v("content", s.content);
    v("receivers", s.receivers);
    v("targets", s.targets);
    v("caching", s.caching);
  }
  bool operator==(const RaiseEvent&) const = default;
};
struct RemoteCall {
  static constexpr std::uint8_t kTag = 10;
  std::string method;
  std::vector<std::string> args;
  Receivers receivers = Receivers::Others;
  std::vector<std::int32_t> targets;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("method", s.method);
    v("args", s.args);
    v("receivers", s.receivers);
    v("targets", s.targets);
  }
  bool operator==(const RemoteCall&) const = default;
};
// Carries the player's full set, not a list of changes: the client merges the changes into its own
// copy first. A player holding a=1 who sets b=2 sends both a=1 and b=2. There is no req here.
struct SetProperties {
  static constexpr std::uint8_t kTag = 11;
  Properties properties;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("properties", s.properties);
  }
  bool operator==(const SetProperties&) const = default;
};
// The client sends this only while it is the master itself, and only for an actor that is in the
// room and not inactive.
struct SetMaster {
  static constexpr std::uint8_t kTag = 12;
  std::uint32_t req = 0;
  std::int32_t actor = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("actor", s.actor);
  }
  bool operator==(const SetMaster&) const = default;
};
struct SetRoomFlags {
  static constexpr std::uint8_t kTag = 13;
  std::uint32_t req = 0;
  // An empty optional marks the flag that the request doesn't speak of: closing a room sends
  // isOpen as false and isVisible empty.
  std::optional<bool> isOpen;
  std::optional<bool> isVisible;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("isOpen", s.isOpen);
    v("isVisible", s.isVisible);
  }
  bool operator==(const SetRoomFlags&) const = default;
};
struct SetNick {
  static constexpr std::uint8_t kTag = 14;
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("nick", s.nick);
  }
  bool operator==(const SetNick&) const = default;
};

// Server to client.
struct Welcome {
  static constexpr std::uint8_t kTag = 64;
  // The client stores this as its own user id when the welcome arrives.
  std::string userId;
  std::int64_t serverTimeMs = 0;
  std::uint32_t heartbeatMs = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("serverTimeMs", s.serverTimeMs);
    v("heartbeatMs", s.heartbeatMs);
  }
  bool operator==(const Welcome&) const = default;
};
struct Heartbeat {
  static constexpr std::uint8_t kTag = 65;
  std::int64_t serverTimeMs = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("serverTimeMs", s.serverTimeMs);
  }
  bool operator==(const Heartbeat&) const = default;
};
struct Pong {
  static constexpr std::uint8_t kTag = 66;
  std::int64_t clientTimeMs = 0;
  std::int64_t serverTimeMs = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("clientTimeMs", s.clientTimeMs);
    v("serverTimeMs", s.serverTimeMs);
  }
  bool operator==(const Pong&) const = default;
};
// The client picks its reaction by op, not by req. For JoinLobby and LeaveRoom only an Ok code
// changes its state; for the requests that enter a room, success comes as Joined instead.
struct Response {
  static constexpr std::uint8_t kTag = 67;
  std::uint32_t req = 0;
  std::uint8_t op = 0;  // the tag of the request
  std::int32_t code = 0;
  std::string message;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("op", s.op);
    v("code", s.code);
    v("message", s.message);
  }
  bool operator==(const Response&) const = default;
};
// Answers a create and all three sorts of join alike. The client handles them the same way, except
// that kind Create brings an extra callback before the usual one.
struct Joined {
  static constexpr std::uint8_t kTag = 68;
  std::uint32_t req = 0;
  JoinKind kind = JoinKind::Join;
  RoomSnapshot room;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("kind", s.kind);
    v("room", s.room);
  }
  bool operator==(const Joined&) const = default;
};
struct PlayerEntered {
  static constexpr std::uint8_t kTag = 69;
  PlayerInfo player;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("player", s.player);
  }
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  static constexpr std::uint8_t kTag = 70;
  std::int32_t actor = 0;
  bool inactive = false;  // true: the seat stays claimable; a second notice follows when it goes
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("inactive", s.inactive);
  }
  bool operator==(const PlayerLeft&) const = default;
};
struct MasterChanged {
  static constexpr std::uint8_t kTag = 71;
  std::int32_t actor = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
  }
  bool operator==(const MasterChanged&) const = default;
};
// Holds the player's full set after the change, which replaces the client's copy; the client works
// out for itself which keys differ.
struct PropertiesChanged {
  static constexpr std::uint8_t kTag = 72;
  std::int32_t actor = 0;
  Properties properties;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("properties", s.properties);
  }
  bool operator==(const PropertiesChanged&) const = default;
};
// Unlike SetRoomFlags this gives both flags, so the client overwrites both without having to know
// which one changed.
struct RoomFlags {
  static constexpr std::uint8_t kTag = 73;
  bool isOpen = true;
  bool isVisible = true;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("isOpen", s.isOpen);
    v("isVisible", s.isVisible);
  }
  bool operator==(const RoomFlags&) const = default;
};
// The receiving side of RaiseEvent: code and content are there again, while sender stands where
// the receivers, targets and caching were.
struct Event {
  static constexpr std::uint8_t kTag = 74;
  std::uint8_t code = 0;
  std::int32_t sender = 0;
  std::optional<std::string> content;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("code", s.code);
    v("sender", s.sender);
    v("content", s.content);
  }
  bool operator==(const Event&) const = default;
};
// As with Event, the sender takes the place of the routing fields of the request.
struct RemoteCallReceived {
  static constexpr std::uint8_t kTag = 75;
  std::string method;
  std::vector<std::string> args;
  std::int32_t sender = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("method", s.method);
    v("args", s.args);
    v("sender", s.sender);
  }
  bool operator==(const RemoteCallReceived&) const = default;
};
struct NickChanged {
  static constexpr std::uint8_t kTag = 76;
  std::int32_t actor = 0;
  std::string nick;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("actor", s.actor);
    v("nick", s.nick);
  }
  bool operator==(const NickChanged&) const = default;
};

// The room a join asks for is held by another node: the client connects there (same ticket,
// same version) and asks again.
struct Redirect {
  static constexpr std::uint8_t kTag = 77;
  std::uint32_t req = 0;
  std::uint8_t op = 0;  // the tag of the request
  std::string url;      // ws://host:port/path of the node
  std::string name;     // the room
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("req", s.req);
    v("op", s.op);
    v("url", s.url);
    v("name", s.name);
  }
  bool operator==(const Redirect&) const = default;
};

using ClientMessage =
    std::variant<Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandom, Rejoin, LeaveRoom,
                 RaiseEvent, RemoteCall, SetProperties, SetMaster, SetRoomFlags, SetNick>;
using ServerMessage = std::variant<Welcome, Heartbeat, Pong, Response, Joined, PlayerEntered,
                                   PlayerLeft, MasterChanged, PropertiesChanged, RoomFlags, Event,
                                   RemoteCallReceived, NickChanged, Redirect>;

// Writes the tag, then the fields through the record's own Fields, and moves the finished bytes
// out of the writer. A Ping becomes the byte 1 followed by clientTimeMs. The record must have a
// kTag, so a bare RoomOptions doesn't compile here.
template <class M>
std::string Encode(const M& message) {
  WireWriter w;
  w.Put(M::kTag);
  M::Fields(message, w);
  return std::move(w.bytes());
}

// Null for anything that isn't exactly one well-formed message of the set.
std::optional<ClientMessage> DecodeClientMessage(std::string_view bytes);
std::optional<ServerMessage> DecodeServerMessage(std::string_view bytes);

}  // namespace platform::rooms
