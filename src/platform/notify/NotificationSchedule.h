#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One reminder the game asked for, as the schedule file keeps it. Times are seconds of the
// system clock since 1970.
struct ScheduledNotification {
  enum class State { Scheduled, Shown, Opened };
  int id = 0;
  std::int64_t due = 0;
  std::string title;
  std::string message;
  std::string icon;
  std::string data;  // handed back to the game when the player opens it from the notification
  bool sound = true;
  State state = State::Scheduled;
  std::int64_t changed = 0;  // when the state last changed
};

struct NotificationList {
  int nextId = 1;
  std::vector<ScheduledNotification> entries;

  ScheduledNotification* Find(int id);
};

// The reminders of this installation in one small JSON file, shared by the game and the
// agents that deliver the reminders. Every change is made under a lock on the file and
// written atomically, so two processes never lose each other's changes.
class NotificationSchedule {
 public:
  explicit NotificationSchedule(std::string path);

  // The list as it is now. An unreadable file reads as empty and is kept aside.
  NotificationList Read() const;
  // Reads, lets change alter the list, writes it back; all under the lock. False when the
  // file could not be written.
  bool Update(const std::function<void(NotificationList&)>& change) const;

  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

}  // namespace platform
