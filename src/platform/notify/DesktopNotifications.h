#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/notify/LocalNotifications.h"
#include "platform/notify/NotificationSchedule.h"

namespace platform {

// The command-line flag that tells the game which notification opened it.
inline constexpr const char* kOpenedFromNotificationFlag = "--from-notification";
// The flag that makes the game's program run as the agent of the reminders.
inline constexpr const char* kNotificationAgentFlag = "--notification-agent";

// Local notifications of a Linux desktop. A reminder is kept in the schedule file and handed
// to an agent: the game's own program started on its own (kNotificationAgentFlag), which waits
// for the reminder's time, shows it through the session's notification service and, when the
// player opens it, starts the game with kOpenedFromNotificationFlag and the reminder's id.
// Without a notification service nothing shows. Only the game's own program installs this
// facility and names itself as the agents' program: until then nothing is scheduled or
// cancelled, so no library or test ever starts an agent.
class DesktopNotifications : public LocalNotifications {
 public:
  using Launch = std::function<Result<void>(const std::vector<std::string>& argv)>;

  // The schedule in the data folder (looked up at each use); no program yet.
  DesktopNotifications();
  DesktopNotifications(std::string schedulePath, std::string program, Launch launch,
                       std::function<std::int64_t()> now);

  // The program the agents run: the game's own file.
  void SetProgram(std::string program) { _program = std::move(program); }

  // The facility of this program, installed as LocalNotifications::Current by the game.
  static DesktopNotifications& Shared();

  // The reminder this run was opened from (the flag's value); 0 for none.
  void SetOpenedFrom(int id) { _openedFrom = id; }

  int Schedule(const NotificationRequest& request) override;
  void CancelAll() override;
  std::optional<std::string> TakeOpeningData() override;

  NotificationSchedule schedule() const;

 private:
  std::string _schedulePath;  // empty: the data folder's
  std::string _program;
  Launch _launch;
  std::function<std::int64_t()> _now;
  int _openedFrom = 0;
};

// Reads the flag's value out of the arguments; 0 when absent or not a positive number.
int OpenedFromNotification(int argc, const char* const* argv);

// Starts a program in a session of its own, not through a shell, without waiting for it; it
// outlives the game.
Result<void> LaunchDetached(const std::vector<std::string>& argv);

// This program's own file.
std::string CurrentProgram();

// The schedule file of this installation (in the data folder).
std::string NotificationSchedulePath();

}  // namespace platform
