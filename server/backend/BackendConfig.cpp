/*
 * Builds the backend's settings from built-in values overlaid with an operator's JSON, and numbers
 * the weeks that weekly boards are kept under. Load reads the file and hands its text to FromJson,
 * which starts from Defaults and replaces just the settings the JSON names, so a partial file is
 * enough. Errors of the JSON library leave as std::runtime_error, and Load puts the path in front
 * of the message. The range checks run last, on the merged result.
 */
#include "server/backend/BackendConfig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace server::backend {

using nlohmann::json;

BackendConfig BackendConfig::Defaults() {
  BackendConfig c;
  c.userDataKeys = {{"achievements", false}, {"playerXP", false},          {"gamesPlayed", false},
                    {"winCount", false},     {"pushNotificationID", true}, {"facebookID", true}};
  c.statistics = {{"WeeklyLeaderboard", {store::Aggregation::Last, StatisticReset::Weekly}},
                  {"HighScoreLeaderboard", {store::Aggregation::Max, StatisticReset::Never}}};
  return c;
}

namespace {

// Matches the exact lower-case word. An unknown word throws instead of falling back to a default,
// so a typo stops the load.
store::Aggregation ParseAggregation(const std::string& s) {
  if (s == "last") return store::Aggregation::Last;
  if (s == "max") return store::Aggregation::Max;
  if (s == "sum") return store::Aggregation::Sum;
  throw std::runtime_error("config: aggregation must be last, max or sum, not '" + s + "'");
}

// Title data values are text to the game; an operator may write JSON values in place and
// they are kept as their JSON text.
std::string AsText(const json& v) {
  // dump() would put quotes around a string, so strings are taken as they are; the number 5
  // becomes the text 5.
  return v.is_string() ? v.get<std::string>() : v.dump();
}

template <class T>
void Read(const json& j, const char* key, T& out) {
  // An absent key leaves out untouched, which is how a default survives. A value of the wrong type
  // throws a json exception, which FromJson rewords.
  if (j.contains(key)) out = j.at(key).get<T>();
}

}  // namespace

BackendConfig BackendConfig::FromJson(const std::string& text) {
  BackendConfig c = Defaults();
  json j;
  try {
    j = json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the file must hold one JSON object");
    Read(j, "titleId", c.titleId);
    if (j.contains("titleData")) {
      // A map in the file replaces the default one whole instead of merging with it; the same
      // holds for userDataKeys and statistics below.
      c.titleData.clear();
      for (auto& [k, v] : j.at("titleData").items()) c.titleData[k] = AsText(v);
    }
    if (j.contains("news")) {
      for (const auto& n : j.at("news")) {
        // Missing fields become empty text or 0. The file's order is kept and title-news serves
        // from the front, so the file must list the newest item first.
        c.news.push_back(
            {n.value("title", ""), n.value("body", ""), n.value("timestamp", std::int64_t{0})});
      }
    }
    if (j.contains("userDataKeys")) {
      c.userDataKeys.clear();
      for (auto& [k, v] : j.at("userDataKeys").items()) {
        std::string p = v.get<std::string>();
        if (p != "public" && p != "private")
          throw std::runtime_error("key " + k + ": public or private");
        c.userDataKeys[k] = p == "public";
      }
    }
    if (j.contains("statistics")) {
      c.statistics.clear();
      for (auto& [k, v] : j.at("statistics").items()) {
        StatisticRule rule;
        // An entry of {} is valid and means last and never.
        rule.aggregation = ParseAggregation(v.value("aggregation", "last"));
        std::string reset = v.value("reset", "never");
        if (reset != "never" && reset != "weekly")
          throw std::runtime_error("statistic " + k + ": reset never or weekly");
        rule.reset = reset == "weekly" ? StatisticReset::Weekly : StatisticReset::Never;
        c.statistics[k] = rule;
      }
    }
    if (j.contains("currency")) {
      const auto& cur = j.at("currency");
      Read(cur, "code", c.currencyCode);
      Read(cur, "maxBalance", c.maxBalance);
      Read(cur, "maxChange", c.maxCurrencyChange);
      Read(cur, "initialBalance", c.initialBalance);
    }
    Read(j, "maxValueBytes", c.maxValueBytes);
    Read(j, "sessionSeconds", c.sessionSeconds);
    Read(j, "presenceSeconds", c.presenceSeconds);
    Read(j, "maxLeaderboardResults", c.maxLeaderboardResults);
    if (j.contains("push")) {
      const auto& p = j.at("push");
      Read(p, "perMinute", c.pushPerMinute);
      Read(p, "perReceiverPerSender", c.pushPerReceiverPerSender);
      Read(p, "perReceiver", c.pushPerReceiver);
      Read(p, "keepSeconds", c.pushKeepSeconds);
      Read(p, "keepCount", c.pushKeepCount);
      Read(p, "maxBytes", c.pushMaxBytes);
    }
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("config: ") + e.what());
  }
  if (c.maxBalance <= 0 || c.maxCurrencyChange <= 0 || c.sessionSeconds <= 0) {
    throw std::runtime_error("config: currency limits and session length must be positive");
  }
  // Checked after the merge, so a file that sets only one of the two is still tested against the
  // other's default.
  if (c.initialBalance < 0 || c.initialBalance > c.maxBalance) {
    throw std::runtime_error("config: currency initialBalance must be between 0 and maxBalance");
  }
  return c;
}

BackendConfig BackendConfig::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("config: cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return FromJson(ss.str());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

std::int64_t WeekNumber(std::int64_t unixSeconds) {
  constexpr std::int64_t kFirstMonday = 4 * 86400;  // 1970-01-05 00:00 UTC
  constexpr std::int64_t kWeek = 7 * 86400;
  std::int64_t t = unixSeconds - kFirstMonday;
  // Rounds down on both sides of the first Monday; plain division rounds toward zero and would
  // make week 0 two weeks long. Time 0 gives t = -345600 and -(950399 / 604800) = -1, time 345600
  // gives 0 and time 950400 gives 1.
  return t >= 0 ? t / kWeek : -((-t + kWeek - 1) / kWeek);
}

}  // namespace server::backend
