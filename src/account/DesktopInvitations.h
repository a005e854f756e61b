#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/Inbox.h"

namespace account {

// A received invitation shown on the desktop too, where the session has a notification
// service; opening it there opens it in the game. The service is spoken to on a thread of its
// own; the opening is handed to the main thread. A newer invitation takes the place of the one
// shown. Nothing shows without a session bus.
class DesktopInvitations {
 public:
  using Opened = std::function<void()>;
  // How long a shown invitation waits for the player.
  static constexpr double kShownSeconds = 120;

  DesktopInvitations() = default;
  ~DesktopInvitations();
  DesktopInvitations(const DesktopInvitations&) = delete;
  DesktopInvitations& operator=(const DesktopInvitations&) = delete;

  void Show(const std::string& title, const std::string& body, Opened opened);

 private:
  void StopWatching();

  platform::Inbox _inbox;  // before the thread: it outlives the thread's last post
  std::thread _watcher;
  std::atomic<bool> _stop{false};
};

}  // namespace account
