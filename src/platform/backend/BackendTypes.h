#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An error as the backend client reports it: the server's code and message, or
// kConnectionError when the service could not be reached or answered with something unreadable.
struct BackendError {
  static constexpr int kConnectionError = 1123;
  int code = 0;
  std::string name;
  std::string message;
  int httpStatus = 0;
};

// One answer: a value, or an error.
template <class T>
struct BackendResult {
  std::optional<T> value;
  BackendError error;
  bool Ok() const { return value.has_value(); }
};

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
};

enum class LeaderboardKind { Top, AroundPlayer, Friends };

}  // namespace platform
