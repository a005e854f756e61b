#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Sql.h"

namespace server::store {

// Times are whole seconds since the Unix epoch, given by the caller (the clock is injected).

struct LoginResult {
  std::string playerId;
  bool newlyCreated = false;
};

struct Profile {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t created = 0;
  std::int64_t lastLogin = 0;
};

struct UserDataItem {
  std::string value;
  bool isPublic = false;
  std::int64_t updated = 0;
};
using UserData = std::map<std::string, UserDataItem>;

// How a statistic update combines with the stored value.
enum class Aggregation { Last, Max, Sum };

struct LeaderboardEntry {
  std::string playerId;
  int position = 0;  // 0-based standing on the board
  std::int64_t value = 0;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t lastLogin = 0;
};

enum class CurrencyStatus { Ok, Insufficient, TooLarge };
struct CurrencyResult {
  CurrencyStatus status = CurrencyStatus::Ok;
  std::int64_t balance = 0;  // the balance after the change (or unchanged when refused)
  std::int64_t change = 0;   // what was applied: on a replay, what the first request applied
  bool replayed = false;     // the request key was seen before: nothing was applied again
};

enum class FriendStatus { Added, AlreadyFriend, NoSuchPlayer, Self };

// Everything the backend keeps. Every method is safe to call from many threads at once and
// each is atomic on its own.
struct Session {
  std::string playerId;
  std::int64_t expiresAt = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // Accounts and sessions.
  // Finds the account of customId, or creates it with candidateId when create is set, and
  // opens a session for it (when ticketHash is not empty) in the same transaction.
  virtual std::optional<LoginResult> Login(const std::string& customId, bool create,
                                           const std::string& candidateId, std::int64_t now,
                                           const std::string& ticketHash = "",
                                           std::int64_t sessionExpires = 0) = 0;
  virtual void CreateSession(const std::string& ticketHash, const std::string& playerId,
                             std::int64_t expiresAt) = 0;
  // The live session of a ticket hash: its player and when it ends.
  virtual std::optional<Session> FindSession(const std::string& ticketHash, std::int64_t now) = 0;
  virtual void DeleteExpiredSessions(std::int64_t now) = 0;
  // Forgets currency request keys made before the given time: a retry that late applies anew.
  virtual void DeleteRequestKeys(std::int64_t before) = 0;

  // Profile.
  virtual std::optional<Profile> GetProfile(const std::string& playerId) = 0;
  virtual std::vector<Profile> GetProfiles(const std::vector<std::string>& playerIds) = 0;
  virtual void SetDisplayName(const std::string& playerId, const std::string& name) = 0;
  virtual void SetAvatarUrl(const std::string& playerId, const std::string& url) = 0;

  // User data.
  virtual void SetUserData(const std::string& playerId, const std::string& key,
                           const std::string& value, bool isPublic, std::int64_t now) = 0;
  virtual UserData GetUserData(const std::string& playerId, bool publicOnly) = 0;

  // Statistics and leaderboards; a statistic is kept per version (a weekly board gets a new
  // version each week).
  virtual void UpdateStatistic(const std::string& playerId, const std::string& name,
                               std::int64_t version, std::int64_t value, Aggregation aggregation,
                               std::int64_t now) = 0;
  virtual std::optional<std::int64_t> GetStatistic(const std::string& playerId,
                                                   const std::string& name,
                                                   std::int64_t version) = 0;
  virtual std::vector<LeaderboardEntry> Leaderboard(const std::string& name, std::int64_t version,
                                                    int start, int count) = 0;
  // The standing of the player, or nothing when it has no value on that board.
  virtual std::optional<int> Position(const std::string& playerId, const std::string& name,
                                      std::int64_t version) = 0;
  // The board restricted to the player and its friends, positions among them.
  virtual std::vector<LeaderboardEntry> FriendsLeaderboard(const std::string& playerId,
                                                           const std::string& name,
                                                           std::int64_t version, int count) = 0;

  // Friends: one-way lists, as the player keeps them.
  virtual FriendStatus AddFriend(const std::string& playerId, const std::string& friendId,
                                 std::int64_t now) = 0;
  virtual bool RemoveFriend(const std::string& playerId, const std::string& friendId) = 0;
  virtual std::vector<std::string> Friends(const std::string& playerId) = 0;
  virtual bool IsFriend(const std::string& playerId, const std::string& friendId) = 0;

  // Virtual currency: delta is added in one transaction, and the balance never leaves
  // [0, maxBalance]. A non-empty requestKey makes the change apply at most once.
  virtual CurrencyResult ChangeCurrency(const std::string& playerId, const std::string& code,
                                        std::int64_t delta, std::int64_t maxBalance,
                                        const std::string& requestKey, std::int64_t now) = 0;
  virtual std::map<std::string, std::int64_t> Currency(const std::string& playerId) = 0;

  // Push ids: one per player, made on first use.
  virtual std::string PushId(const std::string& playerId, const std::string& candidate) = 0;
  virtual std::optional<std::string> PushIdOwner(const std::string& pushId) = 0;
};

// "sqlite:PATH", "sqlite::memory:", "postgres:CONNINFO" or a postgresql:// URI. The schema is
// created or migrated before this returns.
std::unique_ptr<Store> OpenStore(const std::string& address, const std::string& pgSchema = "",
                                 int pgConnections = 8);

// Over an already opened pool (tests pick the schema).
std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<SqlPool> pool);

}  // namespace server::store
