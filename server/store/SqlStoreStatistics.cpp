/*
 * Stores versioned statistics and ranks players by them. An update folds the new value into the
 * stored row inside the database and moves updated_at only when the value changes; the boards then
 * use that time to place the earlier of two equal scores first. Leaderboard, Position and
 * FriendsLeaderboard share one order (value descending, updated_at, player_id), so a change to it
 * must be made in all three.
 */
#include <algorithm>

#include "server/store/SqlStore.h"

namespace server::store {
namespace {

// The new value per aggregation; written as CASE so both databases read it.
const char* Combine(Aggregation a) {
  // "excluded" is the row the INSERT proposed, "statistics" the one already stored. With 50 stored
  // and 40 arriving, Max keeps 50, Sum gives 90 and Last gives 40.
  switch (a) {
    case Aggregation::Max:
      return "CASE WHEN excluded.value > statistics.value THEN excluded.value "
             "ELSE statistics.value END";
    case Aggregation::Sum:
      return "statistics.value + excluded.value";
    case Aggregation::Last:
      break;
  }
  return "excluded.value";
}

// Callers append their own clauses, so the trailing space is needed and further placeholders start
// at $3. EntryFrom reads the columns by index and must follow any change to their order.
const char* kBoardSelect =
    "SELECT s.player_id, s.value, a.display_name, a.avatar_url, a.last_login "
    "FROM statistics s JOIN accounts a ON a.player_id = s.player_id "
    "WHERE s.name = $1 AND s.version = $2 ";

LeaderboardEntry EntryFrom(const SqlRow& r, int position) {
  return LeaderboardEntry{r.Text(0), position, r.Int(1), r.Text(2), r.Text(3), r.Int(4)};
}

}  // namespace

void SqlStore::UpdateStatistic(const std::string& playerId, const std::string& name,
                               std::int64_t version, std::int64_t value, Aggregation aggregation,
                               std::int64_t now) {
  // One upsert: concurrent updates of one player's statistic serialize on its row.
  std::string combined = Combine(aggregation);
  // The combining expression appears twice because both assignments see the row as it was before
  // the update. Under Max with 50 stored, 40 leaves value and updated_at alone, while 70 sets
  // both; a Sum of 0 also keeps the old time. A first insert stores the value as given, whatever
  // the aggregation.
  std::string sql =
      "INSERT INTO statistics (player_id, name, version, value, updated_at) "
      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id, name, version) DO UPDATE SET "
      "value = " +
      combined + ", updated_at = CASE WHEN (" + combined +
      ") <> statistics.value THEN excluded.updated_at ELSE statistics.updated_at END";
  auto conn = _pool->Acquire();
  conn->Query(sql, {playerId, name, version, value, now});
}

std::optional<std::int64_t> SqlStore::GetStatistic(const std::string& playerId,
                                                   const std::string& name, std::int64_t version) {
  auto conn = _pool->Acquire();
  auto rows = conn->Query(
      "SELECT value FROM statistics WHERE player_id = $1 AND name = $2 AND version = $3",
      {playerId, name, version});
  if (rows.empty()) return std::nullopt;
  return rows[0].Int(0);
}

std::vector<LeaderboardEntry> SqlStore::Leaderboard(const std::string& name, std::int64_t version,
                                                    int start, int count) {
  auto conn = _pool->Acquire();
  // player_id makes the order total, so on an unchanged board consecutive pages neither repeat nor
  // skip a player.
  auto rows = conn->Query(std::string(kBoardSelect) +
                              "ORDER BY s.value DESC, s.updated_at, s.player_id LIMIT $3 OFFSET $4",
                          {name, version, std::int64_t{count}, std::int64_t{start}});
  std::vector<LeaderboardEntry> out;
  out.reserve(rows.size());
  // Positions count from the top of the board, not of the page: with start 20, the third row gets
  // 22.
  for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(EntryFrom(rows[i], start + int(i)));
  return out;
}

std::optional<int> SqlStore::Position(const std::string& playerId, const std::string& name,
                                      std::int64_t version) {
  auto conn = _pool->Acquire();
  auto mine = conn->Query(
      "SELECT value, updated_at FROM statistics WHERE player_id = $1 AND name = $2 AND version = "
      "$3",
      {playerId, name, version});
  if (mine.empty()) return std::nullopt;
  // Those ahead in the board's order: a higher value, or the same one reached earlier.
  auto ahead = conn->Query(
      "SELECT COUNT(*) FROM statistics WHERE name = $1 AND version = $2 AND (value > $3 OR "
      "(value = $3 AND (updated_at < $4 OR (updated_at = $4 AND player_id < $5))))",
      {name, version, mine[0].Int(0), mine[0].Int(1), playerId});
  return static_cast<int>(ahead.at(0).Int(0));
}

std::vector<LeaderboardEntry> SqlStore::FriendsLeaderboard(const std::string& playerId,
                                                           const std::string& name,
                                                           std::int64_t version, int count) {
  auto conn = _pool->Acquire();
  // The player's own row is asked for separately, as the friends subquery does not add it.
  // Positions are numbered within this result, so they differ from those Position returns.
  auto rows = conn->Query(std::string(kBoardSelect) +
                              "AND (s.player_id = $3 OR s.player_id IN (SELECT friend_id FROM "
                              "friends WHERE player_id = $3)) "
                              "ORDER BY s.value DESC, s.updated_at, s.player_id LIMIT $4",
                          {name, version, playerId, std::int64_t{count}});
  std::vector<LeaderboardEntry> out;
  for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(EntryFrom(rows[i], int(i)));
  return out;
}

}  // namespace server::store
