#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server::backend {

struct NewsItem {
  std::string title;
  std::string body;
  std::int64_t timestamp = 0;
};

enum class StatisticReset { Never, Weekly };

struct StatisticRule {
  store::Aggregation aggregation = store::Aggregation::Last;
  StatisticReset reset = StatisticReset::Never;
};

// What the operator configures in one JSON file (docs/backend-api.md, server/config/).
struct BackendConfig {
  std::string titleId;                              // empty: any title id is accepted
  std::map<std::string, std::string> titleData;     // remote configuration, values as text
  std::vector<NewsItem> news;                       // newest first
  std::map<std::string, bool> userDataKeys;         // writable key -> is public
  std::map<std::string, StatisticRule> statistics;  // known statistic names
  std::string currencyCode = "CN";
  std::int64_t maxBalance = 2'000'000'000;  // fits the client's 32-bit balance
  std::int64_t maxCurrencyChange = 10'000'000;
  std::int64_t initialBalance = 0;  // what a new account starts with
  std::size_t maxValueBytes = 10'000;
  std::int64_t sessionSeconds = 24 * 3600;
  std::int64_t presenceSeconds = 15 * 60;  // an "online" flag older than this expires
  int maxLeaderboardResults = 100;
  // Push relay.
  int pushPerMinute = 20;                  // notifications one sender may post
  int pushPerReceiverPerSender = 3;        // a minute, from one sender to one receiver
  int pushPerReceiver = 10;                // a minute, to one receiver from everyone
  std::int64_t pushKeepSeconds = 10 * 60;  // kept this long for an offline receiver
  std::size_t pushKeepCount = 20;          // and at most this many per receiver
  std::size_t pushMaxBytes = 4096;         // contents plus data, as JSON

  // The defaults with the keys and statistics the game uses.
  static BackendConfig Defaults();
  // Defaults overlaid with a JSON file; throws std::runtime_error with a clear message.
  static BackendConfig Load(const std::string& path);
  static BackendConfig FromJson(const std::string& text);
};

// How long a currency request key guards against a retry.
inline constexpr std::int64_t kRequestKeySeconds = 7 * 86400;

// Whole weeks since the first Monday 00:00 UTC of the epoch: the weekly board's version.
std::int64_t WeekNumber(std::int64_t unixSeconds);

}  // namespace server::backend
