#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/Inbox.h"
#include "platform/backend/BackendClient.h"

namespace platform {

// One notification as the relay delivered it.
struct PushNotification {
  std::string id;
  std::string from;                             // the sender's player id
  std::map<std::string, std::string> contents;  // language -> visible text
  std::map<std::string, std::string> data;      // additional data; non-text values as JSON text
  std::int64_t sent = 0;
};

// The game's client of the push relay: keeps a WebSocket to /push open with the session
// ticket of the backend client (reconnecting with a growing pause while started), reports the
// device's push id and every notification, and posts notifications through the backend.
// Every event is raised on the main thread.
class PushClient {
 public:
  explicit PushClient(BackendClient& backend);
  ~PushClient();
  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  // Needs a backend session (after login). Calling it again restarts the connection.
  void Start();
  void Stop();
  bool IsConnected() const { return _connected; }
  const std::string& pushId() const { return _pushId; }

  // The player opened a notification (tapped the in-app alert): raises onOpened.
  void Open(const PushNotification& notification) { onOpened.Invoke(notification); }
  // Posts {"en": message} with data to the receivers' push ids.
  void Post(const std::vector<std::string>& pushIds, const std::string& message,
            const std::map<std::string, std::string>& data,
            BackendClient::Callback<std::string> done = {});

  Event<const std::string&> onRegistered;  // the push id, on every (re)connection
  Event<const PushNotification&> onReceived;
  Event<const PushNotification&> onOpened;
  Event<bool> onConnectionChanged;

  // A relay frame turned into a notification; nothing for other frames. Public for tests.
  static std::optional<PushNotification> ParseNotification(const std::string& text);

 private:
  struct Worker;
  void Deliver(const std::string& text);

  BackendClient& _backend;
  Inbox _inbox;
  std::unique_ptr<Worker> _worker;
  std::string _pushId;
  bool _connected = false;
};

}  // namespace platform
