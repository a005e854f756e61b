#pragma once

#include <string>

// Where the account layer reaches the menu and the achievements, which are built above it or
// beside it. Each has do-nothing defaults; their owners install the real ones through
// Velmora::Port (match/Port.h).

// The intro scene's controller as the backend manager needs it.
class IntroScreenPort {
 public:
  virtual ~IntroScreenPort() = default;
  // The splash screen's status line.
  virtual void SetSplashStatus(const std::string& text) { (void)text; }
  virtual void ShowLoginScreen() {}
  // An accepted push invitation, opened on a menu screen: the version and coin checks, the
  // private play mode and the bet window; the room is joined when the player presses play.
  virtual void JoinPrivateGameThroughNotification() {}
};

// The achievement progress that the login reply loads and the profile advances.
class AchievementsPort {
 public:
  virtual ~AchievementsPort() = default;
  virtual void LoadAchievementsData(const std::string& json) { (void)json; }
  virtual void CreateNewAchievementsData() {}
  virtual void IncrementAchievement(const std::string& achievementName, int count) {
    (void)achievementName;
    (void)count;
  }
  virtual void MarkAchievementAsCompleted(const std::string& achievementName) {
    (void)achievementName;
  }
};
