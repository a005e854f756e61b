/*
 * Reminders live in a schedule file, and a separate agent process is started for each one that is
 * scheduled. Schedule writes the entry and then launches the agent; CancelAll takes entries out of
 * the file, which is how agents learn of it. When a reminder opens the game,
 * OpenedFromNotification reads its id from the command line and TakeOpeningData hands over its
 * data once. Callers reach all this through LocalNotifications::Current, which does nothing until
 * a facility is installed.
 */
#include "platform/notify/DesktopNotifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/Log.h"
#include "platform/storage/DataFolder.h"

// Declared outside the namespace so that it names the C library's own variable, which
// LaunchDetached passes on to the child.
extern char** environ;

namespace platform {

namespace {

using State = ScheduledNotification::State;

// An opened reminder the game never came to collect is forgotten after a week.
constexpr std::int64_t kOpenedKeptSeconds = 7 * 24 * 3600;
// No reminder is scheduled further ahead than this.
constexpr double kMaxDelaySeconds = 366.0 * 24 * 3600;

// Wall clock time, not a steady clock, because the times are stored in a file and outlive this
// process.
std::int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void ForgetStaleOpened(NotificationList& list, std::int64_t now) {
  std::erase_if(list.entries, [now](const ScheduledNotification& e) {
    return e.state == State::Opened && now - e.changed > kOpenedKeptSeconds;
  });
}

// What a program has before it installs a facility: libraries and tests never reach the
// desktop's agents unless the game's own program asks for them.
class NoNotifications : public LocalNotifications {
 public:
  int Schedule(const NotificationRequest&) override { return 0; }
  void CancelAll() override {}
  std::optional<std::string> TakeOpeningData() override { return std::nullopt; }
};

NoNotifications g_none;

// A reminder's id as the command line gives it; 0 when it is not a positive number.
int ParseNotificationId(std::string_view text) {
  // At most nine digits keeps the value below the int limit, so stoi cannot throw. "-3", "+5" and
  // "12a" all give 0.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
    return 0;
  }
  return std::stoi(std::string(text));
}

// Borrowed, not owned: an installed object has to outlive its use through Current, or be replaced
// by installing null.
LocalNotifications* g_installed = nullptr;

}  // namespace

// With an empty program, Schedule and CancelAll do nothing; an empty path means the default
// schedule file.
DesktopNotifications::DesktopNotifications()
    : DesktopNotifications({}, {}, LaunchDetached, SystemNow) {}

DesktopNotifications::DesktopNotifications(std::string schedulePath, std::string program,
                                           Launch launch, std::function<std::int64_t()> now)
    : _schedulePath(std::move(schedulePath)),
      _program(std::move(program)),
      _launch(std::move(launch)),
      _now(std::move(now)) {}

NotificationSchedule DesktopNotifications::schedule() const {
  return NotificationSchedule(_schedulePath.empty() ? NotificationSchedulePath() : _schedulePath);
}

int DesktopNotifications::Schedule(const NotificationRequest& request) {
  if (_program.empty()) {
    Log::Debug("notifications: no program for the agents; no reminder scheduled");
    return 0;
  }
  // NaN and infinity become 0, so the reminder is due at once. NaN would pass through clamp, and
  // casting it to an integer is undefined.
  const double delay = std::isfinite(request.delaySeconds)
                           ? std::clamp(request.delaySeconds, 0.0, kMaxDelaySeconds)
                           : 0.0;
  const std::int64_t now = _now();
  int id = 0;
  // The id is taken inside the update, so the raised counter and the new entry are written
  // together.
  const bool written = schedule().Update([&](NotificationList& list) {
    ForgetStaleOpened(list, now);
    id = list.nextId++;
    ScheduledNotification e;
    e.id = id;
    // Part seconds round up: a delay of 2.1 at time 1000 is due at 1003.
    e.due = now + static_cast<std::int64_t>(std::ceil(delay));
    e.title = request.title;
    e.message = request.message;
    e.icon = request.icon;
    e.data = request.data;
    e.sound = request.sound;
    e.changed = now;
    list.entries.push_back(std::move(e));
  });
  if (!written) return 0;
  // Launched only after the entry is written, so the agent finds its reminder in the file when it
  // starts.
  Result<void> started = _launch({_program, kNotificationAgentFlag});
  if (started) return id;
  Log::Warning("notifications: the reminder's agent did not start: " + started.error().message);
  // Takes the entry back out, since the caller is told with 0 that nothing was scheduled. The id
  // is not used again.
  schedule().Update([id](NotificationList& list) {
    std::erase_if(list.entries, [id](const ScheduledNotification& e) { return e.id == id; });
  });
  return 0;
}

void DesktopNotifications::CancelAll() {
  if (_program.empty()) return;
  const std::int64_t now = _now();
  // An agent whose reminder is gone closes what it shows and ends.
  schedule().Update([now](NotificationList& list) {
    ForgetStaleOpened(list, now);
    // Opened reminders stay, because their data may still be waiting for TakeOpeningData.
    std::erase_if(list.entries,
                  [](const ScheduledNotification& e) { return e.state != State::Opened; });
  });
}

std::optional<std::string> DesktopNotifications::TakeOpeningData() {
  // Clearing the id first makes a second call return nothing.
  const int id = std::exchange(_openedFrom, 0);
  if (id <= 0) return std::nullopt;
  std::optional<std::string> data;
  schedule().Update([&](NotificationList& list) {
    ScheduledNotification* e = list.Find(id);
    // A reminder that is gone or not marked as opened gives no data, and its entry is left alone.
    if (!e || e->state != State::Opened) return;
    data = e->data;
    std::erase_if(list.entries, [id](const ScheduledNotification& x) { return x.id == id; });
  });
  return data;
}

DesktopNotifications& DesktopNotifications::Shared() {
  static DesktopNotifications desktop;
  return desktop;
}

LocalNotifications& LocalNotifications::Current() {
  return g_installed ? *g_installed : g_none;
}

void LocalNotifications::Install(LocalNotifications* notifications) {
  g_installed = notifications;
}

int OpenedFromNotification(int argc, const char* const* argv) {
  // The flag counts only with a value after it, and its first occurrence decides: a malformed id
  // there gives 0 without looking further.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], kOpenedFromNotificationFlag) == 0)
      return ParseNotificationId(argv[i + 1]);
  }
  return 0;
}

Result<void> LaunchDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return Result<void>::Fail("nothing to start");
  std::vector<char*> args;
  // posix_spawn wants non-const pointers but does not write through them. They point into argv's
  // strings, which outlive the call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With its standard streams on /dev/null, the child neither reads from the game's terminal nor
  // writes to it.
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own: closing the game's terminal does not end it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // args[0] has to be a path, as this call does not search PATH. The error comes back as the
  // return value, not in errno.
  const int rc = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Result<void>::Fail(rc, argv[0] + ": " + std::strerror(rc));
  // Reaped on the side while the game runs, so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return {};
}

std::string CurrentProgram() {
  std::string path(4096, '\0');
  // readlink adds no terminator and returns the length, so the buffer is cut to it below. On
  // failure the path is empty, which Schedule takes as having no program.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string NotificationSchedulePath() {
  return storage::DataFolder() + "/notifications.json";
}

}  // namespace platform
