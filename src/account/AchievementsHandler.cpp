/*
 * Tracks achievement progress from login to reward. Definitions are read when the component wakes,
 * and stored progress is merged onto them when it is loaded; after that, increments and direct
 * completions change the entries in achievementsData. Ordinary progress is saved after a short
 * delay that restarts with each change, while a completion is saved at once, announced and then
 * paid. Progress moves and is saved only while the backend manager reports a login in this
 * session.
 */
#include "account/AchievementsHandler.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/AssetPaths.h"
#include "core/Game.h"
#include "core/JSONHelper.h"
#include "platform/Log.h"

using OvraUiFramework::Achievement;

namespace {

// The scheduler finds the save by this name, so defining, invoking, cancelling and checking it
// must all use the same constant.
constexpr const char* kSaveMethod = "SaveAchievementsData";

// The entries of a stored text that can be read; an unreadable entry is left out alone.
std::vector<AchievementData> ReadEntries(const std::string& json) {
  std::vector<AchievementData> entries;
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // ends in the empty list below.
  auto root = nlohmann::json::parse(json, nullptr, false);
  if (!root.is_object() || !root.contains("achievements") || !root["achievements"].is_array()) {
    return entries;
  }
  for (const auto& item : root["achievements"]) {
    try {
      // Each item is parsed on its own, so that a failure costs just that entry.
      auto entry = JSONHelper::DeSerializeJSON<AchievementData>(item.dump());
      if (entry.achievementID.empty()) continue;
      // A negative count would otherwise make the achievement need extra steps.
      entry.completedSteps = std::max(entry.completedSteps, 0);
      entries.push_back(std::move(entry));
    } catch (const JSONHelper::JsonError& e) {
      platform::Log::Warning(std::string("achievements: a stored entry is unreadable: ") +
                             e.what());
    }
  }
  return entries;
}

// Stored progress matched to the definitions by id: every definition gets its entry, in
// definition order, with the definition's step count; entries of ids the definitions no longer
// hold are kept after them, so that nothing stored is lost. An id stored twice keeps the
// furthest progress.
std::vector<AchievementData> Merge(const std::vector<AchievementData>& stored,
                                   const AchievementsHandler::Definitions& definitions) {
  // For example, stored A 3, X 5, A 7 with definitions A (10 steps) and B (1 step) gives A 7 of
  // 10, B 0 of 1, then X 5 with its stored step count.
  std::map<std::string, AchievementData> byId;
  std::vector<std::string> storedOrder;
  for (const auto& e : stored) {
    auto [it, fresh] = byId.emplace(e.achievementID, e);
    if (fresh) {
      storedOrder.push_back(e.achievementID);
      continue;
    }
    it->second.completedSteps = std::max(it->second.completedSteps, e.completedSteps);
    it->second.completed = it->second.completed || e.completed;
  }
  std::vector<AchievementData> merged;
  std::set<std::string> defined;
  for (const auto& d : definitions) {
    defined.insert(d.achievementID);
    auto it = byId.find(d.achievementID);
    AchievementData entry = it != byId.end() ? it->second : AchievementData{d.achievementID};
    // Only the step count is refreshed; completed is not worked out again. An entry at 8 whose
    // definition drops from 10 steps to 5 stays open until the next increment completes it.
    entry.stepsToComplete = d.stepsToComplete;
    merged.push_back(std::move(entry));
  }
  for (const auto& id : storedOrder) {
    if (!defined.count(id)) merged.push_back(byId[id]);
  }
  return merged;
}

}  // namespace

platform::Result<AchievementsHandler::Definitions> AchievementsHandler::LoadDefinitions(
    const std::string& path) {
  // A missing file or list fails the whole load, while a bad entry is merely skipped. Of two
  // entries with the same id, the first valid one wins.
  std::ifstream in(path);
  if (!in) return platform::Result<Definitions>::Fail("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  auto root = nlohmann::json::parse(text.str(), nullptr, false);
  if (!root.is_object() || !root.contains("achievements") || !root["achievements"].is_array()) {
    return platform::Result<Definitions>::Fail(path + " holds no list \"achievements\"");
  }
  Definitions definitions;
  std::set<std::string> seen;
  for (const auto& item : root["achievements"]) {
    Achievement a;
    try {
      a = JSONHelper::DeSerializeJSON<Achievement>(item.dump());
    } catch (const JSONHelper::JsonError& e) {
      platform::Log::Warning(path + ": an achievement is unreadable: " + e.what());
      continue;
    }
    if (a.achievementID.empty() || seen.count(a.achievementID) || a.stepsToComplete < 1 ||
        a.completionReward < 0) {
      platform::Log::Warning(path + ": achievement \"" + a.achievementID + "\" left out");
      continue;
    }
    seen.insert(a.achievementID);
    definitions.push_back(std::move(a));
  }
  return definitions;
}

// The id "first_win" gives "achievement-first_win". The format has to stay as it is, since a
// reward sent under a different key would not be recognised as already paid.
std::string AchievementsHandler::RewardRequestKey(const std::string& achievementID) {
  return "achievement-" + achievementID;
}

void AchievementsHandler::Awake() {
  DefineMethod(kSaveMethod, [this] { SaveAchievementsData(); });
  // A list set beforehand is kept. If the file cannot be loaded, the error is logged and the list
  // stays empty.
  if (achievements.empty()) {
    auto loaded = LoadDefinitions(AssetPath("achievements.json"));
    if (loaded) {
      achievements = std::move(*loaded);
    } else {
      platform::Log::Error("achievements: " + loaded.error().message);
    }
  }
  // The first handler to wake keeps the place; a later one does not replace it.
  if (PlayFabManager* m = PlayFabManager::instance.get(); m && !m->achievements) {
    m->achievements = this;
  }
}

void AchievementsHandler::OnDestroy() {
  // Clears the pointer only if it is this handler's own, so destroying a second one does not
  // unregister the first.
  if (PlayFabManager* m = PlayFabManager::instance.get(); m && m->achievements == this) {
    m->achievements = nullptr;
  }
}

void AchievementsHandler::OnApplicationQuit() {
  // A pending delayed save would never fire after quitting, so it is written now. With none
  // pending, there is no newer progress to write.
  if (IsInvoking(kSaveMethod)) {
    CancelInvoke(kSaveMethod);
    SaveAchievementsData();
  }
}

void AchievementsHandler::LoadAchievementsData(const std::string& json) {
  auto stored = ReadEntries(json);
  // Text without a single readable entry is handled as for a new player: fresh progress is built
  // and saved. Otherwise the merged list stays in memory and is written with the next save.
  if (stored.empty()) {
    CreateNewAchievementsData();
    return;
  }
  achievementsData.achievements = Merge(stored, achievements);
}

void AchievementsHandler::CreateNewAchievementsData() {
  // Merging nothing gives one entry with zero steps per definition.
  achievementsData.achievements = Merge({}, achievements);
  SaveAchievementsData();
}

void AchievementsHandler::SaveAchievementsData() {
  PlayFabManager* m = PlayFabManager::instance.get();
  // An empty list is not sent, so a handler that has loaded nothing does not overwrite the stored
  // progress.
  if (!m || !m->loggedInToCurrentSession() || achievementsData.achievements.empty()) return;
  m->UpdateUserData(Game::PLAYERDATA_ACHIEVEMENTS, JSONHelper::SerializeJSON(achievementsData),
                    true);
}

// Once a login brought the account in this run, progress advances with or without internet:
// the save waits for the connection like every other write, so the achievements keep step with
// the wins and experience they count.
bool AchievementsHandler::CanAdvance() const {
  PlayFabManager* m = PlayFabManager::instance.get();
  return m && m->loggedInToCurrentSession();
}

// The pointer leads into the vector and is valid only until the list is next replaced by a load.
AchievementData* AchievementsHandler::Find(const std::string& achievementID) {
  auto& list = achievementsData.achievements;
  auto it = std::find_if(list.begin(), list.end(), [&](const AchievementData& e) {
    return e.achievementID == achievementID;
  });
  return it == list.end() ? nullptr : &*it;
}

const AchievementData* AchievementsHandler::Progress(const std::string& achievementID) const {
  // The cast only lets both versions share one search; Find changes nothing.
  return const_cast<AchievementsHandler*>(this)->Find(achievementID);
}

const Achievement* AchievementsHandler::Definition(const std::string& achievementID) const {
  auto it = std::find_if(achievements.begin(), achievements.end(),
                         [&](const Achievement& a) { return a.achievementID == achievementID; });
  return it == achievements.end() ? nullptr : &*it;
}

void AchievementsHandler::IncrementAchievement(const std::string& achievementName, int count) {
  if (!CanAdvance() || count <= 0) return;
  AchievementData* entry = Find(achievementName);
  if (!entry || entry->completed) return;
  // Added in a wider type and then capped, so a large count cannot overflow int and turn the
  // progress negative.
  const long long steps = static_cast<long long>(entry->completedSteps) + count;
  entry->completedSteps =
      static_cast<int>(std::min<long long>(steps, std::numeric_limits<int>::max()));
  // Reaching or passing the step count completes it: experience comes in uneven amounts.
  if (entry->completedSteps >= entry->stepsToComplete) {
    Complete(*entry);
    return;
  }
  ScheduleSave();
}

// Completes the achievement whatever its progress: an entry at 2 of 10 goes straight to 10.
void AchievementsHandler::MarkAchievementAsCompleted(const std::string& achievementName) {
  if (!CanAdvance()) return;
  AchievementData* entry = Find(achievementName);
  if (entry && !entry->completed) {
    Complete(*entry);
    return;
  }
  ScheduleSave();
}

void AchievementsHandler::Complete(AchievementData& entry) {
  // Set before the save, the event and the payment, so that an increment triggered by any of them
  // finds the entry completed and does not complete it twice. The steps are trimmed to the goal: 8
  // of 10 plus 5 is stored as 10, not 13.
  entry.completed = true;
  entry.completedSteps = entry.stepsToComplete;
  // Saved at once: a completion lost to a crash would be earned and announced again.
  CancelInvoke(kSaveMethod);
  SaveAchievementsData();
  const Achievement* definition = Definition(entry.achievementID);
  // An entry kept from stored data whose id is no longer defined is saved as completed, but has
  // nothing to announce or pay.
  if (!definition) return;
  // entry is read again after the listeners run, so they must not replace the list in
  // achievementsData.
  onAchievementComplete.Invoke(*definition);
  if (definition->completionReward > 0) {
    PlayerProfile::AddCoins(definition->completionReward, RewardRequestKey(entry.achievementID));
  }
}

void AchievementsHandler::ScheduleSave() {
  // Dropping the pending call restarts the delay, so a burst of changes ends in one write: five
  // changes 0.1 s apart are saved once, 0.5 s after the fifth.
  CancelInvoke(kSaveMethod);
  Invoke(kSaveMethod, kSaveDelay);
}
