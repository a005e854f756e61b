#pragma once

#include <string>
#include <vector>

namespace OvraUiFramework {

// One achievement as the game defines it (assets/achievements.json).
struct Achievement {
  std::string achievementID;
  std::string achievementTitle;
  int stepsToComplete = 1;
  int completionReward = 0;  // coins
  std::string icon;          // the name of its picture

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("achievementID", self.achievementID);
    v("achievementTitle", self.achievementTitle);
    v("stepsToComplete", self.stepsToComplete);
    v("completionReward", self.completionReward);
    v("icon", self.icon);
  }
};

}  // namespace OvraUiFramework

// The player's progress on one achievement, as the backend keeps it.
struct AchievementData {
  std::string achievementID;
  int completedSteps = 0;
  int stepsToComplete = 1;
  bool completed = false;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("achievementID", self.achievementID);
    v("completedSteps", self.completedSteps);
    v("stepsToComplete", self.stepsToComplete);
    v("completed", self.completed);
  }
};

// The stored form: user data "achievements".
struct AchievementsData {
  std::vector<AchievementData> achievements;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("achievements", self.achievements);
  }
};
