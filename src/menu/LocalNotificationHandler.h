#pragma once

#include "platform/scene/Component.h"

// The daily reminder: once per run, when the menu scene first starts, the pending reminders are
// cancelled and a new one is scheduled hoursDelay ahead. A run opened from that reminder pays
// 500 coins, credited when the check finds it; the dialog only announces them.
class LocalNotificationHandler : public platform::Component {
 public:
  static constexpr const char* kRewardData = "collectnotificationreward";
  static constexpr int kRewardCoins = 500;
  static constexpr double kCheckDelay = 2;

  double hoursDelay = 24.0;

  // After each main-menu show; checks once per run, 2 s later.
  void CheckForNotificationTap();
  // A plain reminder without the reward.
  void SetAndroidLocalNotification();
  void ResetAndroidNotifications();
  // No such platform here.
  void SetIOSLocalNotification() {}
  void ResetIOSNotifications() {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  void CheckForNotificationTapNow();
};
