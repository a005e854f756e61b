/*
 * Keeps one node's rooms in two shared tables, room_nodes and room_directory, and finds rooms that
 * other nodes hold. Database work apart from the destructor's goes through Connection, which puts
 * the node's own row in place first, since a claim or lookup counts a room as held only if its
 * node's seen_at is recent. Claim inserts a room's row at once, while Changed and Gone only note
 * the latest state in memory until Flush writes it. Beat renews seen_at and clears out nodes
 * silent for too long. The mutex guards the pending changes and the registered flag, and is not
 * held during queries.
 */
#include "server/rooms/SqlDirectory.h"

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "server/net/RandomHex.h"
#include "server/store/Migrations.h"

namespace server::rooms {

namespace {

using store::SqlConnection;
using store::SqlRow;

// The replace handler swaps invalid UTF-8 for a replacement character; the default one would
// throw, and one bad lobby value would then fail a claim or a whole batch.
std::string LobbyText(const platform::rooms::Properties& lobby) {
  return nlohmann::json(lobby).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parses without exceptions: text that isn't a JSON object gives no properties, and values that
// aren't strings are skipped.
platform::rooms::Properties LobbyOf(const std::string& text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  platform::rooms::Properties out;
  if (!json.is_object()) return out;
  for (const auto& [key, value] : json.items())
    if (value.is_string()) out.emplace(key, value.get<std::string>());
  return out;
}

// Relies on the column order of kElsewhere: name, url, created_at.
RoomLocation LocationOf(const SqlRow& row) {
  return RoomLocation{row.Text(0), row.Text(1), row.Int(2)};
}

// Rooms on other live nodes, joined with where their node is.
constexpr const char* kElsewhere =
    "SELECT d.name, n.url, d.created_at, d.lobby FROM room_directory d "
    "JOIN room_nodes n ON n.node_id = d.node_id "
    "WHERE d.version = $1 AND d.node_id <> $2 AND n.seen_at >= $3 ";

// FindRandom reads pages of 50 and stops after 500 rows, so one search costs at most 10 queries.
constexpr std::size_t kRandomPage = 50, kRandomRows = 500;

}  // namespace

// Wall time, not a steady clock, because seen_at is compared between machines; the nodes' clocks
// have to agree to well within liveMs.
std::int64_t SqlDirectory::SystemMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SqlDirectory::SqlDirectory(std::unique_ptr<store::SqlPool> pool, std::function<std::string()> url,
                           Timing timing, WallClock clock)
    : _pool(std::move(pool)),
      _url(std::move(url)),
      _timing(timing),
      _clock(std::move(clock)),
      _nodeId(net::RandomHex(8)) {
  store::Migrate(*_pool);
}

SqlDirectory::~SqlDirectory() {
  try {
    // Takes the connection straight from the pool, so a node that never registered isn't
    // registered just to leave. A failure is only logged, as an exception leaving a destructor
    // ends the process; the rooms then drop out of lookups once seen_at is older than liveMs.
    auto conn = _pool->Acquire();
    store::InTransaction(*conn, [&](SqlConnection& c) {
      c.Query("DELETE FROM room_directory WHERE node_id = $1", {_nodeId});
      c.Query("DELETE FROM room_nodes WHERE node_id = $1", {_nodeId});
    });
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("rooms: couldn't withdraw from the directory: ") + e.what());
  }
}

store::SqlPool::Lease SqlDirectory::Connection() {
  auto conn = _pool->Acquire();
  bool registered;
  {
    // The lock ends before Register, which takes the same non-recursive mutex. Two threads may
    // both find the flag false and register; the upsert makes the second only refresh the row.
    std::lock_guard lock(_mutex);
    registered = _registered;
  }
  if (!registered) Register(*conn);
  return conn;
}

// A node that starts again at an address takes the place of the one that was there: what
// that one held is gone with its memory.
void SqlDirectory::Register(SqlConnection& conn) {
  const std::string url = _url();
  store::InTransaction(conn, [&](SqlConnection& c) {
    // Rooms go before their node, since the subquery finds them through the node's row.
    c.Query(
        "DELETE FROM room_directory WHERE node_id IN "
        "(SELECT node_id FROM room_nodes WHERE url = $1 AND node_id <> $2)",
        {url, _nodeId});
    c.Query("DELETE FROM room_nodes WHERE url = $1 AND node_id <> $2", {url, _nodeId});
    c.Query(
        "INSERT INTO room_nodes (node_id, url, seen_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (node_id) DO UPDATE SET url = excluded.url, seen_at = excluded.seen_at",
        {_nodeId, url, _clock()});
  });
  std::lock_guard lock(_mutex);
  _registered = true;
  platform::Log::Info("rooms: node " + _nodeId + " at " + url + " joined the directory");
}

bool SqlDirectory::Claim(const RoomListing& room) {
  auto conn = Connection();
  // A live node's room keeps its name; a dead node's gives it up.
  auto rows = conn->Query(
      "INSERT INTO room_directory (version, name, node_id, created_at, max_players, seats, "
      "is_open, is_visible, lobby) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
      "ON CONFLICT (version, name) DO UPDATE SET node_id = excluded.node_id, "
      "created_at = excluded.created_at, max_players = excluded.max_players, "
      "seats = excluded.seats, is_open = excluded.is_open, is_visible = excluded.is_visible, "
      "lobby = excluded.lobby "
      "WHERE room_directory.node_id NOT IN (SELECT node_id FROM room_nodes WHERE seen_at >= $10) "
      "RETURNING node_id",
      {room.version, room.name, _nodeId, room.createdMs, std::int64_t{room.maxPlayers},
       static_cast<std::int64_t>(room.seats), std::int64_t{room.isOpen},
       std::int64_t{room.isVisible}, LobbyText(room.lobby), _clock() - _timing.liveMs});
  // No row comes back when a live node holds the name. With liveMs 10000 and the clock at 100000,
  // a holder seen at 90000 keeps it and one seen at 89999 loses it.
  return !rows.empty();
}

std::optional<RoomLocation> SqlDirectory::Find(const std::string& version,
                                               const std::string& name) {
  auto conn = Connection();
  auto rows = conn->Query(std::string(kElsewhere) + "AND d.name = $4",
                          {version, _nodeId, _clock() - _timing.liveMs, name});
  if (rows.empty()) return std::nullopt;
  return LocationOf(rows[0]);
}

std::optional<RoomLocation> SqlDirectory::FindRandom(const std::string& version,
                                                     const platform::rooms::Properties& expected,
                                                     std::uint8_t maxPlayers) {
  auto conn = Connection();
  // A maxPlayers of 0 accepts any size; 4 accepts only rooms made for exactly 4.
  const std::string sql = std::string(kElsewhere) +
                          "AND d.is_open = 1 AND d.is_visible = 1 AND d.seats < d.max_players "
                          "AND ($4 = 0 OR d.max_players = $4) AND d.created_at > $5 "
                          "ORDER BY d.created_at, d.name LIMIT " +
                          std::to_string(kRandomPage);
  std::int64_t after = -1;
  for (std::size_t seen = 0; seen < kRandomRows; seen += kRandomPage) {
    auto rows = conn->Query(
        sql, {version, _nodeId, _clock() - _timing.liveMs, std::int64_t{maxPlayers}, after});
    // Lobby values are stored as JSON text, so they are matched here, oldest room first, and not
    // in the query.
    for (const auto& row : rows)
      if (LobbyMatches(LobbyOf(row.Text(3)), expected)) return LocationOf(row);
    if (rows.size() < kRandomPage) break;
    after = rows.back().Int(2);
  }
  return std::nullopt;
}

void SqlDirectory::Changed(const RoomListing& room) {
  std::lock_guard lock(_mutex);
  // Overwrites what was pending for the room, so many changes between two flushes cost one write.
  _pending[{room.version, room.name}] = room;
}

void SqlDirectory::Gone(const std::string& version, const std::string& name) {
  std::lock_guard lock(_mutex);
  _pending[{version, name}] = std::nullopt;
}

void SqlDirectory::Flush() {
  decltype(_pending) batch;
  {
    std::lock_guard lock(_mutex);
    // Swapping the batch out lets Changed and Gone go on during the write, and leaves the mutex
    // free for Register, which WriteBatch may reach.
    batch.swap(_pending);
  }
  if (batch.empty()) return;
  try {
    WriteBatch(batch);
  } catch (...) {
    // Kept for the next try, behind whatever was told since.
    std::lock_guard lock(_mutex);
    // insert leaves existing keys alone: if the failed batch says 3 seats and 4 were told
    // meanwhile, 4 stays.
    for (auto& entry : batch) _pending.insert(std::move(entry));
    throw;
  }
}

void SqlDirectory::WriteBatch(const Batch& batch) {
  auto conn = Connection();
  store::InTransaction(*conn, [&](SqlConnection& c) {
    for (const auto& [key, listing] : batch) {
      if (!listing) {
        // The node_id condition here and in the update spares a row that another node has claimed
        // since.
        c.Query("DELETE FROM room_directory WHERE version = $1 AND name = $2 AND node_id = $3",
                {key.first, key.second, _nodeId});
        continue;
      }
      // Never creates a row; only Claim does. The values are absolute, so writing a batch again
      // after a failure does no harm.
      c.Query(
          "UPDATE room_directory SET max_players = $4, seats = $5, is_open = $6, "
          "is_visible = $7, lobby = $8, created_at = $9 "
          "WHERE version = $1 AND name = $2 AND node_id = $3",
          {key.first, key.second, _nodeId, std::int64_t{listing->maxPlayers},
           static_cast<std::int64_t>(listing->seats), std::int64_t{listing->isOpen},
           std::int64_t{listing->isVisible}, LobbyText(listing->lobby), listing->createdMs});
    }
  });
}

bool SqlDirectory::Beat() {
  auto conn = Connection();
  const std::int64_t now = _clock();
  auto seen = conn->Query("UPDATE room_nodes SET seen_at = $2 WHERE node_id = $1 RETURNING node_id",
                          {_nodeId, now});
  // Connection won't register again here, because the flag is still set from the first time.
  if (seen.empty()) Register(*conn);  // forgotten while it couldn't beat
  store::InTransaction(*conn, [&](SqlConnection& c) {
    c.Query(
        "DELETE FROM room_directory WHERE node_id NOT IN "
        "(SELECT node_id FROM room_nodes WHERE seen_at >= $1)",
        {now - _timing.forgetMs});
    c.Query("DELETE FROM room_nodes WHERE seen_at < $1", {now - _timing.forgetMs});
  });
  return seen.empty();
}

}  // namespace server::rooms
