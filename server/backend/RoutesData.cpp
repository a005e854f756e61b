/*
 * Serves the routes for user data, statistics and leaderboards. They go through Authed, so writes
 * reach only the ticket's player, and a key or statistic must be known to the configuration before
 * it is written. Updates store a value under the version StatisticVersion gives and the boards
 * read under the same one, which places a weekly score on the board of its own week. The three
 * boards share one handler body, told apart by a mode text.
 */
#include <algorithm>

#include "server/backend/ApiError.h"
#include "server/backend/BackendService.h"

namespace server::backend {

using nlohmann::json;

namespace {

json EntryJson(const store::LeaderboardEntry& e) {
  return {{"playerId", e.playerId},       {"position", e.position},   {"value", e.value},
          {"displayName", e.displayName}, {"avatarUrl", e.avatarUrl}, {"lastLogin", e.lastLogin}};
}

// An absent field, null and an empty array give an empty list, which the callers read as no
// filter. More than 50 entries or an entry that isn't text is a 400.
std::vector<std::string> KeyFilter(const json& body) {
  std::vector<std::string> keys;
  auto it = body.find("keys");
  if (it == body.end() || it->is_null()) return keys;
  if (!it->is_array() || it->size() > 50)
    throw ApiError(400, ErrorCode::InvalidRequest, "keys must be an array of up to 50 texts");
  for (const auto& k : *it) {
    if (!k.is_string()) throw ApiError(400, ErrorCode::InvalidRequest, "keys must be texts");
    CheckIdentifier(k.get_ref<const std::string&>(), "a key");
    keys.push_back(k.get<std::string>());
  }
  return keys;
}

}  // namespace

void BackendService::AddDataRoutes(std::vector<Route>& routes) {
  routes.push_back({"POST", "/backend/user-data/update",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      std::string key = RequireString(body, "key", 64);
                      std::string value = RequireText(body, "value", _config.maxValueBytes);
                      std::string permission = OptionalString(body, "permission", 16);
                      // The configured map is the list of keys a client may write; a key outside
                      // it is refused, not created.
                      auto it = _config.userDataKeys.find(key);
                      if (it == _config.userDataKeys.end())
                        throw ApiError(400, ErrorCode::UnknownKey,
                                       "user data key '" + key + "' is not writable");
                      bool isPublic = it->second;
                      // The configuration decides the permission, and a client may only leave it
                      // out or repeat it. With the default keys, "public" is accepted for
                      // facebookID but is a 400 for winCount, which is private.
                      if (!permission.empty() && permission != (isPublic ? "public" : "private")) {
                        throw ApiError(
                            400, ErrorCode::PermissionMismatch,
                            "user data key '" + key + "' is " + (isPublic ? "public" : "private"));
                      }
                      _store.SetUserData(me, key, value, isPublic, Now());
                      return json{{"key", key}, {"permission", isPublic ? "public" : "private"}};
                    })});

  routes.push_back({"POST", "/backend/user-data/get",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      std::string id = OptionalString(body, "playerId", 64);
                      // A player who sends their own id is treated like one who sends none and
                      // gets the private keys too.
                      bool own = id.empty() || id == me;
                      if (own) id = me;
                      // Another player's data: public keys only, and the online flag as presence
                      // derives it.
                      auto data = _store.GetUserData(id, !own);
                      if (!own) {
                        // Without this check an unknown id could pass for a player who has no
                        // public data.
                        if (!_store.GetProfile(id))
                          throw ApiError(404, ErrorCode::PlayerNotFound, "no such player");
                        bool online = IsOnline(id, data);
                        // Guarded because operator[] would create an entry for a player who never
                        // set the flag. An outdated "true" is turned into "false" in this reply
                        // only; the stored value and its time stay as they are.
                        if (data.count("isOnline") || online)
                          data["isOnline"].value = online ? "true" : "false";
                      }
                      auto keys = KeyFilter(body);
                      json out = json::object();
                      for (const auto& [key, item] : data) {
                        // An empty filter lets every key through. A requested key that has no
                        // value is missing from the reply and is not an error.
                        if (!keys.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
                          continue;
                        out[key] = {{"value", item.value},
                                    {"permission", item.isPublic ? "public" : "private"},
                                    {"updated", item.updated}};
                      }
                      return json{{"playerId", id}, {"data", out}};
                    })});

  routes.push_back(
      {"POST", "/backend/statistics/update",
       Authed([this](const std::string& me, const json& body, const HttpRequest&) {
         auto it = body.find("statistics");
         if (it == body.end() || !it->is_array() || it->empty() || it->size() > 10) {
           throw ApiError(400, ErrorCode::InvalidRequest,
                          "statistics must be an array of 1 to 10 {name, value}");
         }
         // Checked whole before any write, so a bad entry changes nothing.
         std::vector<std::pair<std::string, std::int64_t>> updates;
         for (const auto& s : *it) {
           if (!s.is_object())
             throw ApiError(400, ErrorCode::InvalidRequest, "each statistic is an object");
           std::string name = RequireString(s, "name", 64);
           std::int64_t value = RequireInt(s, "value");
           // Keeps values within a signed 32-bit integer, whose limit is a little above 2.1
           // billion.
           if (value < -2'000'000'000 || value > 2'000'000'000)
             throw ApiError(400, ErrorCode::AmountOutOfRange, "statistic value out of range");
           // Called for its exception on an unknown name. The result is dropped and the version is
           // asked for again at the write.
           StatisticVersion(name);
           updates.emplace_back(name, value);
         }
         json out = json::array();
         for (const auto& [name, value] : updates) {
           // Held in a variable so that the write, the read back and the reply use one version
           // even if the week turns between them.
           std::int64_t version = StatisticVersion(name);
           // at() finds the name, since the first loop has already refused unknown ones.
           _store.UpdateStatistic(me, name, version, value, _config.statistics.at(name).aggregation,
                                  Now());
           // The value is read back and not echoed, because the store applies the aggregation and
           // may hold another number than the one sent.
           out.push_back({{"name", name},
                          {"version", version},
                          {"value", _store.GetStatistic(me, name, version).value_or(0)}});
         }
         return json{{"statistics", out}};
       })});

  routes.push_back(
      {"POST", "/backend/statistics/get",
       Authed([this](const std::string& me, const json& body, const HttpRequest&) {
         // Puts names under "keys" so that KeyFilter can check it. When names is absent, json()
         // passes a null, which means no filter.
         auto names = KeyFilter(json{{"keys", body.contains("names") ? body.at("names") : json()}});
         json all = StatisticsOf(me);
         if (names.empty()) return json{{"statistics", all}};
         json out = json::array();
         // Filters the player's existing values, so a name that is unknown or has no value yet is
         // left out without an error.
         for (const auto& s : all) {
           if (std::find(names.begin(), names.end(), s.at("name").get<std::string>()) !=
               names.end())
             out.push_back(s);
         }
         return json{{"statistics", out}};
       })});

  // Builds one handler per mode. The mode is copied into a std::string that the handler owns, as
  // the handler outlives this call.
  auto board = [this](const char* mode) {
    return Authed([this, mode = std::string(mode)](const std::string& me, const json& body,
                                                   const HttpRequest&) {
      std::string name = RequireString(body, "statistic", 64);
      std::int64_t version = StatisticVersion(name);
      std::int64_t max = OptionalInt(body, "maxResults", 10);
      // Tested while still 64 bits wide; the narrowing to int below relies on it.
      if (max < 1 || max > _config.maxLeaderboardResults) {
        throw ApiError(400, ErrorCode::InvalidRequest,
                       "maxResults must be 1 to " + std::to_string(_config.maxLeaderboardResults));
      }
      int count = static_cast<int>(max);
      std::vector<store::LeaderboardEntry> entries;
      if (mode == "top") {
        std::int64_t start = OptionalInt(body, "startPosition", 0);
        // The upper limit also guarantees that the cast to int below keeps the value.
        if (start < 0 || start > 1'000'000)
          throw ApiError(400, ErrorCode::InvalidRequest, "startPosition out of range");
        entries = _store.Leaderboard(name, version, static_cast<int>(start), count);
      } else if (mode == "around") {
        // A player without a value yet has no place: the board shows from the top.
        int position = _store.Position(me, name, version).value_or(0);
        // Puts the player near the middle of the page. Position 20 with a count of 10 starts at
        // 15; position 3 would start at -2 and is raised to 0, the top.
        entries = _store.Leaderboard(name, version, std::max(0, position - count / 2), count);
      } else {
        // Takes whatever mode is left and has no start position, so startPosition in the body is
        // ignored here.
        entries = _store.FriendsLeaderboard(me, name, version, count);
      }
      json out = json::array();
      for (const auto& e : entries) out.push_back(EntryJson(e));
      return json{{"statistic", name}, {"version", version}, {"entries", out}};
    });
  };
  // These texts must match the ones the handler compares; a misspelt mode would quietly serve the
  // friends board.
  routes.push_back({"POST", "/backend/leaderboard/top", board("top")});
  routes.push_back({"POST", "/backend/leaderboard/around", board("around")});
  routes.push_back({"POST", "/backend/leaderboard/friends", board("friends")});
}

}  // namespace server::backend
