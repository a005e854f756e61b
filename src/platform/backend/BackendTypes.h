#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace platform {

// An error as the backend client reports it: the server's code, name ("InsufficientFunds") and
// message, or kConnectionError when the service could not be reached or answered with something
// unreadable; the HTTP status when an answer arrived.
struct BackendError : Error {
  static constexpr int kConnectionError = 1123;
  static constexpr int kInvalidRequest = 1000;  // refused by the client before it was sent
  std::string name;
  int httpStatus = 0;
};

// One answer of the backend: a value, or a BackendError.
template <class T>
using BackendResult = Result<T, BackendError>;

struct UserDataRecord {
  std::string value;
  bool isPublic = false;
  std::int64_t updated = 0;
};
using UserDataMap = std::map<std::string, UserDataRecord>;

struct StatisticValue {
  std::string name;
  std::int64_t value = 0;
  std::int64_t version = 0;
};

// Account info and profile: the display name, the title-level avatar address, the times.
struct AccountInfo {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t created = 0;
  std::int64_t lastLogin = 0;  // seconds since the epoch, UTC
  std::vector<StatisticValue> statistics;
};

struct LoginReply {
  std::string playerId;
  bool newlyCreated = false;
  std::map<std::string, std::int64_t> currency;
  UserDataMap userData;
  std::map<std::string, std::string> titleData;
  std::vector<StatisticValue> statistics;
  AccountInfo accountInfo;
  AccountInfo profile;
};

struct LeaderboardEntry {
  std::string playerId;
  int position = 0;  // 0-based
  std::int64_t value = 0;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t lastLogin = 0;
};

struct FriendInfo {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t lastLogin = 0;
  bool online = false;
  std::vector<StatisticValue> statistics;
};

struct TitleNewsItem {
  std::string title;
  std::string body;
  std::int64_t timestamp = 0;
};

struct CurrencyBalance {
  std::string code;
  std::int64_t balance = 0;
  bool replayed = false;  // the request key was seen before: nothing was applied this time
};

enum class LeaderboardKind { Top, AroundPlayer, Friends };

}  // namespace platform
