/*
 * Turns the waiting writes and coin changes into one JSON file and back. Save and Load must agree
 * on the key names, since Load reads each with at(), which throws when one is absent. A single bad
 * entry therefore rejects the whole journal rather than restoring part of it.
 */
#include "account/WriteJournal.h"

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/KeptAside.h"

namespace account {

using nlohmann::json;

namespace {

// Starts from an explicit array so that no writes are stored as [] and not as null.
json WritesToJson(const std::vector<UpdateUserData>& writes) {
  json out = json::array();
  for (const auto& w : writes)
    out.push_back({{"key", w.key}, {"value", w.value}, {"private", w.isPrivate}});
  return out;
}

std::vector<UpdateUserData> WritesFromJson(const json& j) {
  std::vector<UpdateUserData> out;
  for (const auto& w : j) {
    out.push_back({w.at("key").get<std::string>(), w.at("value").get<std::string>(),
                   w.at("private").get<bool>()});
  }
  return out;
}

}  // namespace

std::optional<WriteJournal> WriteJournal::Load(const std::string& path) {
  std::string text;
  if (!platform::storage::ReadFile(path, text)) return std::nullopt;
  try {
    json j = json::parse(text);
    WriteJournal journal;
    journal.playerId = j.at("playerId").get<std::string>();
    journal.userData = WritesFromJson(j.at("userData"));
    journal.statistics = WritesFromJson(j.at("statistics"));
    journal.profile = WritesFromJson(j.at("profile"));
    // The file holds three fields per coin change; the fourth is set to true for each one loaded.
    for (const auto& c : j.at("coins")) {
      journal.coins.push_back({c.at("amount").get<std::int64_t>(),
                               c.at("requestKey").get<std::string>(),
                               c.at("made").get<std::int64_t>(), true});
    }
    return journal;
  } catch (const json::exception& e) {
    // Syntax errors, absent keys and wrong value types all arrive here as json::exception.
    platform::storage::KeepAside(path, e.what());
    return std::nullopt;
  }
}

bool WriteJournal::Save(const std::string& path) const {
  // Writes without a player id are removed as well, because nothing would tell which account they
  // belong to.
  if (empty() || playerId.empty()) return platform::storage::DeleteFile(path);
  json coinsJson = json::array();
  for (const auto& c : coins) {
    coinsJson.push_back({{"amount", c.amount}, {"requestKey", c.requestKey}, {"made", c.made}});
  }
  json j = {{"playerId", playerId},
            {"userData", WritesToJson(userData)},
            {"statistics", WritesToJson(statistics)},
            {"profile", WritesToJson(profile)},
            {"coins", coinsJson}};
  return platform::storage::WriteFileAtomically(path, j.dump(1));
}

}  // namespace account
