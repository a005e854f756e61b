#pragma once

#include <optional>
#include <string>

namespace platform {

// What the game asks of a reminder. The desktop has no vibration or light: those requests of
// a phone have no counterpart here.
struct NotificationRequest {
  std::string title;
  std::string message;
  double delaySeconds = 0;
  // A themed icon name or an absolute path; empty: the game's own.
  std::string icon;
  bool sound = true;
  // Handed back by TakeOpeningData when the player opens the game from this notification.
  std::string data;
};

// The device's local notifications: reminders scheduled ahead that show while the game is
// closed, and the data of the one the game was opened from.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // A fresh id, or 0 when nothing could be scheduled (the reason is logged).
  virtual int Schedule(const NotificationRequest& request) = 0;
  // Cancels every reminder that has not been opened, shown ones included.
  virtual void CancelAll() = 0;
  // The data of the notification this run was opened from, once: later calls give nothing.
  virtual std::optional<std::string> TakeOpeningData() = 0;

  // The facility the program installed; one that schedules nothing until then.
  static LocalNotifications& Current();
  // Null restores the one that schedules nothing.
  static void Install(LocalNotifications* notifications);
};

}  // namespace platform
