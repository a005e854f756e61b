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

// The agent of reminder `id`: waits until it is due, shows it, and starts the game opened from
// it when the player opens it. Ends as soon as the reminder is cancelled, answered, or cannot
// be shown. Returns the process's exit code.
int RunNotificationAgent(int id, NotificationAgentSetup setup = {});

}  // namespace platform
