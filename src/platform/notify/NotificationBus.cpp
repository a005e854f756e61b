/*
 * Talks to the freedesktop notification service through libdbus with blocking calls, without a
 * main loop or thread of its own. Connect opens a connection and subscribes to the service's
 * signals, Notify sends one call and returns the id from the reply, and Wait reads the same
 * connection for signals about that id. Signals that come in during a blocking call stay queued
 * until Wait takes them.
 */
#include "platform/notify/NotificationBus.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kCallMilliseconds = 5000;
constexpr const char* kOpenAction = "default";

// Owns a DBusError and frees it.
struct BusError {
  DBusError e;
  BusError() { dbus_error_init(&e); }
  ~BusError() { dbus_error_free(&e); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  bool set() const { return dbus_error_is_set(&e); }
  std::string text() const { return set() ? std::string(e.name) + ": " + e.message : "no answer"; }
};

// Holds one reference to a message and drops it at the end. Null is allowed, since a failed call
// leaves no reply.
struct MessageRef {
  DBusMessage* m;
  explicit MessageRef(DBusMessage* message) : m(message) {}
  ~MessageRef() {
    if (m) dbus_message_unref(m);
  }
  MessageRef(const MessageRef&) = delete;
  MessageRef& operator=(const MessageRef&) = delete;
};

void AppendString(DBusMessageIter* it, const std::string& s) {
  const char* c = s.c_str();
  dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &c);
}

// Appends one key and variant to the hints. libdbus reads the value through its address as the
// given type, so T must match it in size: unsigned char for a byte, a char pointer for a string.
// Containers are closed inner first.
template <class T>
void AppendHint(DBusMessageIter* dict, const char* key, int type, const char* signature, T value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// Fills in the arguments of Notify in the order the specification fixes, signature susssasa{sv}i.
// A value added, left out or moved no longer matches the call.
void AppendArguments(DBusMessage* m, const BusNotification& n) {
  DBusMessageIter it;
  dbus_message_iter_init_append(m, &it);
  AppendString(&it, n.appName);
  const dbus_uint32_t replaces = 0;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
  AppendString(&it, n.icon);
  AppendString(&it, n.summary);
  // Only the body is escaped, as only the body may carry markup; in the title the entities could
  // show as plain text.
  AppendString(&it, EscapeNotificationMarkup(n.body));

  DBusMessageIter actions;
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &actions);
  // Actions go in pairs of key and label. The key "default" stands for a click on the notification
  // itself.
  AppendString(&actions, kOpenAction);
  AppendString(&actions, n.summary);
  dbus_message_iter_close_container(&it, &actions);

  DBusMessageIter hints;
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &hints);
  AppendHint(&hints, "urgency", DBUS_TYPE_BYTE, "y", static_cast<unsigned char>(1));
  if (!n.desktopEntry.empty()) {
    AppendHint(&hints, "desktop-entry", DBUS_TYPE_STRING, "s", n.desktopEntry.c_str());
  }
  if (n.sound) {
    AppendHint(&hints, "sound-name", DBUS_TYPE_STRING, "s", "message-new-instant");
  } else {
    // A D-Bus boolean is read as four bytes, so a one-byte C++ bool must not be passed here.
    const dbus_bool_t yes = TRUE;
    AppendHint(&hints, "suppress-sound", DBUS_TYPE_BOOLEAN, "b", yes);
  }
  dbus_message_iter_close_container(&it, &hints);

  const dbus_int32_t never = 0;  // stays until the player answers it
  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &never);
}

// The answer a signal gives about notification id, if it is about that one.
NotificationBus::Answer Read(DBusMessage* m, std::uint32_t id) {
  using Answer = NotificationBus::Answer;
  // Signals about other programs' notifications can arrive too, so the id decides: while waiting
  // for 7, a signal about 9 reads as Waiting.
  dbus_uint32_t about = 0;
  BusError error;
  if (dbus_message_is_signal(m, kInterface, "ActionInvoked")) {
    const char* key = nullptr;
    if (dbus_message_get_args(m, &error.e, DBUS_TYPE_UINT32, &about, DBUS_TYPE_STRING, &key,
                              DBUS_TYPE_INVALID) &&
        about == id) {
      return std::string(key) == kOpenAction ? Answer::Opened : Answer::Waiting;
    }
  } else if (dbus_message_is_signal(m, kInterface, "NotificationClosed")) {
    dbus_uint32_t reason = 0;
    if (dbus_message_get_args(m, &error.e, DBUS_TYPE_UINT32, &about, DBUS_TYPE_UINT32, &reason,
                              DBUS_TYPE_INVALID) &&
        about == id) {
      return Answer::Dismissed;
    }
  }
  return Answer::Waiting;
}

// The session bus as the session announces it, or the user's bus socket; empty when there is
// neither.
std::string SessionBusAddress() {
  if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return env;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  return "unix:path=" + socket;
}

}  // namespace

Result<std::unique_ptr<NotificationBus>> NotificationBus::Connect(const std::string& address) {
  using R = Result<std::unique_ptr<NotificationBus>>;
  const std::string where = address.empty() ? SessionBusAddress() : address;
  // Never a bus of our own: without the session's, nothing shows.
  if (where.empty()) return R::Fail("no session bus");
  BusError error;
  // A private connection belongs to this object alone, so it may be closed, which a shared one may
  // not. It has to be registered with the bus before anything else is sent.
  DBusConnection* c = dbus_connection_open_private(where.c_str(), &error.e);
  if (c && !dbus_bus_register(c, &error.e)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  if (!c) return R::Fail("no session bus: " + error.text());
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  // The bus passes broadcast signals only to connections that ask for them. Given an error to
  // fill, the call waits for the bus's answer, so the request is settled before the first Notify.
  dbus_bus_add_match(c, "type='signal',interface='org.freedesktop.Notifications'", &error.e);
  return std::unique_ptr<NotificationBus>(new NotificationBus(c));
}

NotificationBus::~NotificationBus() {
  dbus_connection_close(_connection);
  dbus_connection_unref(_connection);
}

Result<std::uint32_t> NotificationBus::Notify(const BusNotification& notification) {
  MessageRef call(dbus_message_new_method_call(kService, kPath, kInterface, "Notify"));
  if (!call.m) return Result<std::uint32_t>::Fail("out of memory");
  AppendArguments(call.m, notification);
  BusError error;
  MessageRef reply(
      dbus_connection_send_with_reply_and_block(_connection, call.m, kCallMilliseconds, &error.e));
  dbus_uint32_t id = 0;
  if (!reply.m ||
      !dbus_message_get_args(reply.m, &error.e, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
    return Result<std::uint32_t>::Fail("the notification service did not answer: " + error.text());
  }
  return static_cast<std::uint32_t>(id);
}

void NotificationBus::Close(std::uint32_t id) {
  MessageRef call(dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification"));
  if (!call.m) return;
  const dbus_uint32_t which = id;
  dbus_message_append_args(call.m, DBUS_TYPE_UINT32, &which, DBUS_TYPE_INVALID);
  BusError error;
  MessageRef reply(
      dbus_connection_send_with_reply_and_block(_connection, call.m, kCallMilliseconds, &error.e));
}

NotificationBus::Answer NotificationBus::Wait(std::uint32_t id, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    // Queued messages are taken before the time is checked, so a signal that arrived earlier
    // counts even with no time left. The first decisive one wins: an opening followed by a closing
    // reads as Opened.
    while (DBusMessage* raw = dbus_connection_pop_message(_connection)) {
      MessageRef m(raw);
      if (Answer a = Read(m.m, id); a != Answer::Waiting) return a;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // Also keeps a negative timeout, which libdbus takes as waiting without end, from the call
    // below. Less than a millisecond left counts as none.
    if (left.count() <= 0) return Answer::Waiting;
    if (!dbus_connection_read_write(_connection, static_cast<int>(left.count()))) {
      return Answer::Dismissed;
    }
  }
}

// Works in one pass over the source, so the ampersands it inserts are not escaped again: R&D
// becomes R&amp;D.
std::string EscapeNotificationMarkup(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace platform
