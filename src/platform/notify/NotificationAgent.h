#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/NotificationBus.h"
#include "platform/notify/NotificationSchedule.h"

namespace platform {

// What an agent works with; the defaults are the real ones.
struct NotificationAgentSetup {
  std::string schedulePath = NotificationSchedulePath();
  std::string program = CurrentProgram();
  std::function<std::int64_t()> now;  // seconds of the system clock
  std::function<void(double seconds)> sleep;
  std::function<Result<std::unique_ptr<NotificationBus>>()> connect;
  DesktopNotifications::Launch launch = LaunchDetached;
  std::string appName = "Velmora";
  std::string desktopEntry = "velmora";
  std::string defaultIcon = "velmora";
  // How often the agent looks whether its reminder was cancelled.
  double pollSeconds = 30;
  // A shown reminder nobody answers is taken down after this long.
  double maxShownSeconds = 24 * 3600;
};

// The agent of the schedule: serves its reminders one after the other, earliest first; each
// waits until it is due, shows, and starts the game opened from it when the player opens it.
// Ends when no reminder is left to show. At most one agent serves a schedule: one started
// while another runs ends at once, and the running one takes up what was added meanwhile.
// Returns the process's exit code.
int RunNotificationAgent(NotificationAgentSetup setup = {});

}  // namespace platform
