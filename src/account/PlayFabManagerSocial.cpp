/*
 * Fetches leaderboards and manages the friend list. The three public leaderboard calls differ only
 * in the kind they hand to GetLeaderboard. Friend answers can refresh _playfabFriends, the local
 * cache that isFriend searches without asking the service. Requests made while Online() is false
 * end without calling back, so a caller must not wait for an answer then.
 */
#include <algorithm>

#include "account/PlayFabManagerCalls.h"
#include "core/Game.h"

using platform::BackendResult;

void PlayFabManager::GetLeaderboard(platform::LeaderboardKind kind, const std::string& name,
                                    int maxResults, LeaderboardCallback callback) {
  if (!Online()) return;
  using Entries = std::vector<platform::LeaderboardEntry>;
  _client->GetLeaderboard(kind, name, maxResults, 0,
                          Answer<Entries>("GetLeaderboard", [callback](BackendResult<Entries> r) {
                            // A failure arrives as false with an empty list, while true with an
                            // empty list means the board had no entries to give.
                            if (callback) callback(r.ok(), r.value_or({}));
                          }));
}

void PlayFabManager::GetTopPlayersLeaderboard(const std::string& name, int maxResultsCount,
                                              LeaderboardCallback callback) {
  GetLeaderboard(platform::LeaderboardKind::Top, name, maxResultsCount, std::move(callback));
}

void PlayFabManager::GetLeaderboardAroundCurrentUser(const std::string& name, int maxResultsCount,
                                                     LeaderboardCallback callback) {
  GetLeaderboard(platform::LeaderboardKind::AroundPlayer, name, maxResultsCount,
                 std::move(callback));
}

void PlayFabManager::GetFriendsLeaderboardAroundCurrentUser(const std::string& name,
                                                            int maxResultsCount,
                                                            LeaderboardCallback callback) {
  GetLeaderboard(platform::LeaderboardKind::Friends, name, maxResultsCount, std::move(callback));
}

void PlayFabManager::GetFriendsList(FriendsCallback callback) {
  if (!Online()) return;
  using Friends = std::vector<platform::FriendInfo>;
  _client->GetFriends(Answer<Friends>("GetFriendsList", [callback](BackendResult<Friends> r) {
    // Hands the list on without touching the cache; GetAndUpdateFriendsData is the variant that
    // stores it.
    if (callback) callback(r.ok(), r.value_or({}));
  }));
}

void PlayFabManager::RefreshFriendCache(const std::vector<platform::FriendInfo>& friends) {
  // An empty or failed answer keeps what the cache knew.
  if (friends.empty()) return;
  // Rebuilt rather than merged, so a friend absent from a new non-empty list drops out of the
  // cache. References from playfabFriends() to single entries do not survive this.
  _playfabFriends.clear();
  for (const auto& f : friends) _playfabFriends.emplace_back(f.playerId, f.displayName, false);
}

void PlayFabManager::GetAndUpdateFriendsData() {
  if (!Game::isConnectedToInternet()) return;
  // GetFriendsList needs a login as well, which is why the login flow calls this only after
  // onLoginEvent has set the flag.
  GetFriendsList([this](bool ok, std::vector<platform::FriendInfo> friends) {
    if (ok) RefreshFriendCache(friends);
  });
}

void PlayFabManager::AddFriend(const std::string& friendPlayfabID,
                               std::function<void(bool, std::string)> callback) {
  if (!Online()) return;
  _client->AddFriend(
      friendPlayfabID, Answer<void>("AddFriend", [this, callback](BackendResult<void> r) {
        // A refused request hands on the service's message and skips the refresh, as the list has
        // not changed.
        if (!r) {
          if (callback) callback(false, r.error().message);
          return;
        }
        // The caller hears of the success once the cache knows the new friend; the
        // refresh answers on every path, so the callback always comes.
        _client->GetFriends(Answer<std::vector<platform::FriendInfo>>(
            "GetFriendsList", [this, callback](BackendResult<std::vector<platform::FriendInfo>> f) {
              // The friend is already added at this point, so a failed refresh still reports
              // success. The cache then stays as it was, and isFriend may not know the new friend
              // until a later refresh.
              if (f) RefreshFriendCache(*f);
              if (callback) callback(true, "success");
            }));
      }));
}

void PlayFabManager::RemoveFriend(const std::string& friendPlayfabID,
                                  std::function<void(bool, std::string)> callback) {
  if (!Online()) return;
  _client->RemoveFriend(friendPlayfabID,
                        Answer<void>("RemoveFriend", [callback](BackendResult<void> r) {
                          if (!callback) return;
                          // The text follows the same rule as in AddFriend: "success", or the
                          // service's message on failure.
                          callback(r.ok(), r ? "success" : r.error().message);
                        }));
}

bool PlayFabManager::isFriend(const std::string& playfabID) const {
  // Searches the cache only, so before the first successful refresh the answer is false even for a
  // friend the service knows.
  return std::any_of(_playfabFriends.begin(), _playfabFriends.end(),
                     [&](const PlayfabFriendData& f) { return f.playfabID == playfabID; });
}
