/*
 * Keeps one-way friend lists as rows of the friends table: a row for (player, friend) says nothing
 * about the reverse pair. Each method borrows a pooled connection and mostly reads its answer from
 * whether a statement returned any rows.
 */
#include "server/store/SqlStore.h"

namespace server::store {

FriendStatus SqlStore::AddFriend(const std::string& playerId, const std::string& friendId,
                                 std::int64_t now) {
  if (playerId == friendId) return FriendStatus::Self;
  auto conn = _pool->Acquire();
  auto exists = conn->Query("SELECT 1 FROM accounts WHERE player_id = $1", {friendId});
  if (exists.empty()) return FriendStatus::NoSuchPlayer;
  // RETURNING yields a row only for a real insert. For a pair already stored, DO NOTHING keeps the
  // old added_at and the result is empty, which tells a repeat from a new friend.
  auto added = conn->Query(
      "INSERT INTO friends (player_id, friend_id, added_at) VALUES ($1, $2, $3) "
      "ON CONFLICT DO NOTHING RETURNING friend_id",
      {playerId, friendId, now});
  return added.empty() ? FriendStatus::AlreadyFriend : FriendStatus::Added;
}

bool SqlStore::RemoveFriend(const std::string& playerId, const std::string& friendId) {
  auto conn = _pool->Acquire();
  auto removed =
      conn->Query("DELETE FROM friends WHERE player_id = $1 AND friend_id = $2 RETURNING friend_id",
                  {playerId, friendId});
  return !removed.empty();
}

std::vector<std::string> SqlStore::Friends(const std::string& playerId) {
  auto conn = _pool->Acquire();
  // friend_id breaks ties between friends added in the same second, so the order is stable.
  auto rows =
      conn->Query("SELECT friend_id FROM friends WHERE player_id = $1 ORDER BY added_at, friend_id",
                  {playerId});
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.Text(0));
  return out;
}

bool SqlStore::IsFriend(const std::string& playerId, const std::string& friendId) {
  auto conn = _pool->Acquire();
  return !conn->Query("SELECT 1 FROM friends WHERE player_id = $1 AND friend_id = $2",
                      {playerId, friendId})
              .empty();
}

}  // namespace server::store
