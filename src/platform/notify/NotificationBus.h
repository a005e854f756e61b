#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Result.h"

struct DBusConnection;

namespace platform {

struct BusNotification {
  std::string appName;
  std::string icon;
  std::string summary;
  std::string body;  // plain text; escaped for services that read markup
  bool sound = true;
  std::string desktopEntry;  // the game's menu entry, which services show as the sender
};

// The session's freedesktop notification service over D-Bus: shows a notification with an
// "open" action and waits for the player's answer. One connection of its own, closed with the
// object.
class NotificationBus {
 public:
  enum class Answer { Waiting, Opened, Dismissed };

  // The session bus (or the bus at `address`); fails when there is none.
  static Result<std::unique_ptr<NotificationBus>> Connect(const std::string& address = {});
  ~NotificationBus();
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;

  // The service's id of the shown notification; fails when no service answers.
  Result<std::uint32_t> Notify(const BusNotification& notification);
  void Close(std::uint32_t id);
  // Up to `seconds` for the player to open or dismiss notification id. A lost bus reads as
  // dismissed.
  Answer Wait(std::uint32_t id, double seconds);

 private:
  explicit NotificationBus(DBusConnection* connection) : _connection(connection) {}
  DBusConnection* _connection;
};

// Text for a notification body, with the characters of its markup escaped.
std::string EscapeNotificationMarkup(const std::string& text);

}  // namespace platform
