#pragma once

// The numbers of the room protocol, in one place with the reason for each. Both ends read them
// here; the server's bounds of one node (server/rooms/RoomConfig.h) start from them.

#include <cstddef>
#include <cstdint>

namespace platform::rooms {

// Items of one list or map in a message: far above what a room of players needs, and low
// enough that a hostile count can't make the reader reserve much.
inline constexpr std::size_t kMaxListItems = 1024;

// A client's message: a move, a chat line or a property table fits many times over.
inline constexpr std::size_t kMaxClientMessageBytes = 64 * 1024;
// A server's message: the largest is a join's snapshot, every player's table and the room's.
inline constexpr std::size_t kMaxServerMessageBytes = 4 * 1024 * 1024;

// An app version names a build ("1.4.2-beta"); it is part of every room's key.
inline constexpr std::size_t kMaxVersionBytes = 32;
// Room, nick and remote-call names: shown in lists, compared on every join.
inline constexpr std::size_t kMaxNameBytes = 64;
// One player's property table, or a room's, keys and values together: each change sends the
// whole table to everyone in the room, and a joiner gets every table.
inline constexpr std::size_t kMaxPropertiesBytes = 16 * 1024;
// Lobby-listed properties of a room: a random join compares each of them for every room.
inline constexpr std::size_t kMaxLobbyProperties = 32;

// Seats of a room, and what a room asking for 0 gets: every event fans out to all of them.
inline constexpr std::uint8_t kMaxPlayersPerRoom = 16;
// Cached events of a room: a joiner gets all of them before anything live.
inline constexpr std::size_t kMaxCachedEvents = 1000;
// The longest an inactive seat, or a room without active players, is held (and what -1,
// forever, is held to): a held seat keeps a room alive on the node.
inline constexpr std::int32_t kMaxPlayerTtlMs = 5 * 60 * 1000;
inline constexpr std::int32_t kMaxEmptyRoomTtlMs = 5 * 60 * 1000;

// The server's beat: a client's watchdog tells a dead link within 5 of them.
inline constexpr double kHeartbeatSeconds = 1.0;
// Joins by name and rejoins of one player: a burst for honest retries, then slow enough that
// private room codes can't be swept.
inline constexpr double kJoinAttemptsPerSecond = 0.5;
inline constexpr double kJoinAttemptBurst = 10;
// And of one source address, which many honest players may share.
inline constexpr double kJoinAttemptsPerAddressPerSecond = 20;
inline constexpr double kJoinAttemptBurstPerAddress = 200;

}  // namespace platform::rooms
