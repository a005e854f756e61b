/*
 * Declares the Store that answers calls with SQL over a pool it owns. Account, session, profile
 * and user data calls lease a connection for their own length and give it back. Currency changes
 * go to the batcher where there is one, and otherwise run on a leased connection too.
 */
#pragma once

#include <memory>

#include "server/store/Store.h"

namespace server::store {

// Only declared, to keep the batcher's header out of this one; the constructor and destructor are
// therefore defined in the .cpp.
class CurrencyBatcher;

// The Store over SQL that SQLite and PostgreSQL both understand; the pool decides which.
class SqlStore final : public Store {
 public:
  // Takes over the pool and migrates its schema before returning, so it can throw StoreError.
  explicit SqlStore(std::unique_ptr<SqlPool> pool);
  ~SqlStore() override;

  // Empty only when the account is unknown and create is false. candidateId is used only if a new
  // account is made, so callers must go on with the playerId in the result.
  std::optional<LoginResult> Login(const std::string& customId, bool create,
                                   const std::string& candidateId, std::int64_t now,
                                   const std::string& ticketHash,
                                   std::int64_t sessionExpires) override;
  void CreateSession(const std::string& ticketHash, const std::string& playerId,
                     std::int64_t expiresAt) override;
  std::optional<Session> FindSession(const std::string& ticketHash, std::int64_t now) override;
  void DeleteExpiredSessions(std::int64_t now) override;
  void DeleteRequestKeys(std::int64_t before) override;

  std::optional<Profile> GetProfile(const std::string& playerId) override;
  // Unknown ids are skipped, not returned as blanks.
  std::vector<Profile> GetProfiles(const std::vector<std::string>& playerIds) override;
  void SetDisplayName(const std::string& playerId, const std::string& name) override;
  void SetAvatarUrl(const std::string& playerId, const std::string& url) override;

  void SetUserData(const std::string& playerId, const std::string& key, const std::string& value,
                   bool isPublic, std::int64_t now) override;
  UserData GetUserData(const std::string& playerId, bool publicOnly) override;

  void UpdateStatistic(const std::string& playerId, const std::string& name, std::int64_t version,
                       std::int64_t value, Aggregation aggregation, std::int64_t now) override;
  std::optional<std::int64_t> GetStatistic(const std::string& playerId, const std::string& name,
                                           std::int64_t version) override;
  std::vector<LeaderboardEntry> Leaderboard(const std::string& name, std::int64_t version,
                                            int start, int count) override;
  std::optional<int> Position(const std::string& playerId, const std::string& name,
                              std::int64_t version) override;
  std::vector<LeaderboardEntry> FriendsLeaderboard(const std::string& playerId,
                                                   const std::string& name, std::int64_t version,
                                                   int count) override;

  FriendStatus AddFriend(const std::string& playerId, const std::string& friendId,
                         std::int64_t now) override;
  bool RemoveFriend(const std::string& playerId, const std::string& friendId) override;
  std::vector<std::string> Friends(const std::string& playerId) override;
  bool IsFriend(const std::string& playerId, const std::string& friendId) override;

  // A repeated non-empty requestKey is meant for retries: ChangeOne answers it with the first
  // outcome instead of adding delta again. A refused change doesn't use up its key there.
  CurrencyResult ChangeCurrency(const std::string& playerId, const std::string& code,
                                std::int64_t delta, std::int64_t maxBalance,
                                const std::string& requestKey, std::int64_t now) override;
  // A code without a row is absent from the map, not present as 0.
  std::map<std::string, std::int64_t> Currency(const std::string& playerId) override;

  std::string PushId(const std::string& playerId, const std::string& candidate) override;
  std::optional<std::string> PushIdOwner(const std::string& pushId) override;

 private:
  // Declared before _batcher, which holds a reference to the pool: members are destroyed in
  // reverse order, so the batcher goes first.
  std::unique_ptr<SqlPool> _pool;
  // Coin changes are gathered into batches on PostgreSQL; SQLite has one writer anyway.
  std::unique_ptr<CurrencyBatcher> _batcher;
};

}  // namespace server::store
