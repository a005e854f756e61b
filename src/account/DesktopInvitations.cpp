/*
 * Shows one invitation at a time as a desktop notification, watched by a thread of its own. Show
 * joins the previous thread, then starts one that sends the notice and waits for an answer in
 * short slices. Opening the notice posts the callback to the inbox; a timeout or a stop closes the
 * notice.
 */
#include "account/DesktopInvitations.h"

#include "platform/Log.h"
#include "platform/notify/NotificationBus.h"

namespace account {
namespace {

// How often the watcher looks whether it should stop.
constexpr double kSliceSeconds = 0.25;

}  // namespace

DesktopInvitations::~DesktopInvitations() {
  StopWatching();
}

// Blocks until the watcher notices _stop between its waits of a quarter second. The flag is
// cleared only after the join, so the old thread cannot miss it and the next one starts with it
// unset.
void DesktopInvitations::StopWatching() {
  _stop = true;
  if (_watcher.joinable()) _watcher.join();
  _stop = false;
}

void DesktopInvitations::Show(const std::string& title, const std::string& body, Opened opened) {
  StopWatching();
  platform::BusNotification notice;
  notice.appName = "Velmora";
  notice.icon = "velmora";
  notice.desktopEntry = "velmora";
  notice.summary = title;
  notice.body = body;
  auto post = _inbox.sender();
  _watcher = std::thread([this, notice, post, opened = std::move(opened)]() mutable {
    auto bus = platform::NotificationBus::Connect();
    if (!bus) return;  // no desktop session
    auto shown = (*bus)->Notify(notice);
    if (!shown) return;
    for (double waited = 0; waited < kShownSeconds && !_stop; waited += kSliceSeconds) {
      switch ((*bus)->Wait(*shown, kSliceSeconds)) {
        case platform::NotificationBus::Answer::Opened:
          post.Post(std::move(opened));
          return;
        case platform::NotificationBus::Answer::Dismissed:
          return;
        case platform::NotificationBus::Answer::Waiting:
          break;
      }
    }
    (*bus)->Close(*shown);
  });
}

}  // namespace account
