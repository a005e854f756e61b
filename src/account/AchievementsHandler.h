#pragma once

#include <string>
#include <vector>

#include "account/AccountPorts.h"
#include "account/Achievement.h"
#include "platform/Event.h"
#include "platform/Result.h"
#include "platform/scene/Component.h"

// The player's progress on the game's fixed set of achievements. The login reply loads it (or
// makes it new); the features advance it; an achievement completes once its steps are reached
// and pays its reward once; the progress goes to the backend's user data 0.5 s after the last
// change, at once on a completion, and when the game quits. It lives on the backend manager's
// object and registers itself as the manager's `achievements` when it wakes.
class AchievementsHandler : public platform::Component, public AchievementsPort {
 public:
  using Definitions = std::vector<OvraUiFramework::Achievement>;
  static constexpr double kSaveDelay = 0.5;

  // Raised once per completion, with the achievement's definition.
  static inline platform::Event<const OvraUiFramework::Achievement&> onAchievementComplete;

  // The definitions, in the order the list shows them. Set before the object wakes; when
  // empty, read from assets/achievements.json.
  Definitions achievements;
  AchievementsData achievementsData;

  // Reads a definitions file. Entries without an id, with an id seen before, with fewer than
  // one step or with a negative reward are left out (and logged).
  static platform::Result<Definitions> LoadDefinitions(const std::string& path);
  // The coin change of a reward carries this key, so that the wallet pays it once per player
  // whichever device or run completes the achievement.
  static std::string RewardRequestKey(const std::string& achievementID);

  void LoadAchievementsData(const std::string& json) override;
  void CreateNewAchievementsData() override;
  void IncrementAchievement(const std::string& achievementName, int count) override;
  void MarkAchievementAsCompleted(const std::string& achievementName) override;
  void SaveAchievementsData();

  const AchievementData* Progress(const std::string& achievementID) const;
  const OvraUiFramework::Achievement* Definition(const std::string& achievementID) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  bool CanAdvance() const;
  AchievementData* Find(const std::string& achievementID);
  void Complete(AchievementData& entry);
  void ScheduleSave();
};
