/*
 * Delivers the reminders of a schedule file one after the other. AgentClaim lets one process at a
 * time serve a schedule, NextScheduled picks the next id, and an Agent takes that reminder from
 * waiting through showing to the player's answer. Cancelling works through the file alone: the
 * agent keeps reading it again, and an entry that is gone counts as cancelled. The bus is
 * connected only once a reminder is due.
 */
#include "platform/notify/NotificationAgent.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "platform/Log.h"

namespace platform {

namespace {

using State = ScheduledNotification::State;

std::int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class Agent {
 public:
  Agent(int id, NotificationAgentSetup setup)
      : _id(id), _s(std::move(setup)), _schedule(_s.schedulePath) {
    if (!_s.now) _s.now = SystemNow;
    if (!_s.sleep) _s.sleep = SleepFor;
    if (!_s.connect) _s.connect = [] { return NotificationBus::Connect(); };
  }

  int Run() {
    std::optional<ScheduledNotification> due = WaitUntilDue();
    if (!due) return 0;
    auto bus = _s.connect();
    if (!bus) return Drop("no notification service: " + bus.error().message);
    auto shown = (*bus)->Notify(Describe(*due));
    if (!shown) return Drop(shown.error().message);
    // The reminder may have been cancelled since the last read. Its entry is then gone, and the
    // notification just shown is taken down again.
    if (!SetState(State::Shown)) {
      (*bus)->Close(*shown);
      return 0;
    }
    return AwaitAnswer(**bus, *shown);
  }

 private:
  // The reminder once its time has come; nothing when it was cancelled first.
  std::optional<ScheduledNotification> WaitUntilDue() {
    while (true) {
      NotificationList list = _schedule.Read();
      ScheduledNotification* e = list.Find(_id);
      if (!e || e->state != State::Scheduled) return std::nullopt;
      const std::int64_t left = e->due - _s.now();
      if (left <= 0) return *e;
      // With 30-second polls, a reminder due in 70 seconds sleeps 30, 30 and 10. Each round reads
      // the file and the clock afresh, so a cancelled reminder or a changed clock is noticed
      // within one poll.
      _s.sleep(std::min<double>(_s.pollSeconds, static_cast<double>(left)));
    }
  }

  BusNotification Describe(const ScheduledNotification& e) const {
    return {_s.appName,     e.icon.empty() ? _s.defaultIcon : e.icon, e.title, e.message, e.sound,
            _s.desktopEntry};
  }

  int AwaitAnswer(NotificationBus& bus, std::uint32_t shown) {
    // Counts polls, not clock time: the defaults of 30 seconds and 24 hours give 2880 rounds.
    for (double waited = 0; waited < _s.maxShownSeconds; waited += _s.pollSeconds) {
      switch (bus.Wait(shown, _s.pollSeconds)) {
        case NotificationBus::Answer::Opened:
          return Open();
        case NotificationBus::Answer::Dismissed:
          Remove();
          return 0;
        case NotificationBus::Answer::Waiting:
          break;
      }
      if (!Pending()) {
        bus.Close(shown);
        return 0;
      }
    }
    bus.Close(shown);
    Remove();
    return 0;
  }

  int Open() {
    // The state is stored before the launch. False means the entry is gone, and no game is started
    // for a cancelled reminder; otherwise the entry stays in the list as Opened, with its data.
    if (!SetState(State::Opened)) return 0;
    Result<void> started =
        _s.launch({_s.program, kOpenedFromNotificationFlag, std::to_string(_id)});
    if (!started) Log::Error("notifications: the game did not start: " + started.error().message);
    return 0;
  }

  bool Pending() {
    NotificationList list = _schedule.Read();
    return list.Find(_id) != nullptr;
  }

  // False when the reminder was cancelled meanwhile.
  bool SetState(State state) {
    bool found = false;
    _schedule.Update([&](NotificationList& list) {
      if (ScheduledNotification* e = list.Find(_id)) {
        e->state = state;
        e->changed = _s.now();
        found = true;
      }
    });
    return found;
  }

  void Remove() {
    _schedule.Update([this](NotificationList& list) {
      std::erase_if(list.entries, [this](const ScheduledNotification& e) { return e.id == _id; });
    });
  }

  int Drop(const std::string& why) {
    Log::Info("notifications: reminder " + std::to_string(_id) + " not shown: " + why);
    Remove();
    return 0;
  }

  int _id;
  // Declared before _schedule, whose constructor reads _s.schedulePath: members are initialized in
  // the order of their declaration.
  NotificationAgentSetup _s;
  NotificationSchedule _schedule;
};

// The agent's claim on a schedule, held for its lifetime; not held when another agent has it.
class AgentClaim {
 public:
  // Close-on-exec keeps the descriptor, and the lock with it, out of programs started from here;
  // otherwise an opened game could hold the claim after the agent has ended.
  explicit AgentClaim(const std::string& schedulePath)
      : _fd(::open((schedulePath + ".agent").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
  ~AgentClaim() {
    if (_fd >= 0) ::close(_fd);
  }
  AgentClaim(const AgentClaim&) = delete;
  AgentClaim& operator=(const AgentClaim&) = delete;

  bool Take() { return _fd >= 0 && ::flock(_fd, LOCK_EX | LOCK_NB) == 0; }
  void Release() { ::flock(_fd, LOCK_UN); }

 private:
  int _fd;
};

// The earliest reminder still waiting to show, leaving out those served already (a schedule
// that cannot be written keeps them waiting); 0 for none.
int NextScheduled(const NotificationSchedule& schedule, const std::set<int>& served) {
  NotificationList list = schedule.Read();
  const ScheduledNotification* next = nullptr;
  for (const ScheduledNotification& e : list.entries) {
    if (e.state != State::Scheduled || served.contains(e.id)) continue;
    // The comparison is strict: of two reminders due in the same second, the one earlier in the
    // list goes first.
    if (!next || e.due < next->due) next = &e;
  }
  return next ? next->id : 0;
}

}  // namespace

int RunNotificationAgent(NotificationAgentSetup setup) {
  NotificationSchedule schedule(setup.schedulePath);
  AgentClaim claim(setup.schedulePath);
  std::set<int> served;
  while (claim.Take()) {
    while (int id = NextScheduled(schedule, served)) {
      // Marked before it runs, so this process serves an id at most once, even if its entry still
      // reads Scheduled afterwards.
      served.insert(id);
      Agent(id, setup).Run();
    }
    claim.Release();
    // A reminder added after the last look was left to this agent by one that found the claim
    // taken: look once more without the claim.
    if (!NextScheduled(schedule, served)) return 0;
  }
  return 0;
}

}  // namespace platform
