/*
 * Runs the notification agent inside the test process, with a fake clock, a recording launcher and
 * a schedule file in a temporary directory. Some tests give it a real message bus:
 * FakeNotificationService starts a private dbus-daemon in its constructor, and Serve then starts a
 * thread that takes the service name and plays the player's part. Serve must have returned true
 * before the agent runs, unless a bus without a service is wanted. Other tests replace the connect
 * callback with one that records the call and fails.
 */
#include <dbus/dbus.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/NotificationAgent.h"

using namespace platform;
using State = ScheduledNotification::State;

// POSIX leaves this declaration to the program. The daemon is given the environment of the test.
extern char** environ;

namespace {

// A bus of the test's own with a notification service on it that answers each notification
// the way it is told to: the player opens it, dismisses it, or does nothing.
class FakeNotificationService {
 public:
  enum class Player { Opens, Dismisses, Ignores };

  FakeNotificationService(const std::filesystem::path& dir, Player player)
      : _address("unix:path=" + (dir / "bus").string()), _player(player) {
    // argv below keeps a pointer into this string, so it has to live until the spawn call is done.
    const std::string listen = "--address=" + _address;
    // Without a fork the daemon stays a direct child, so the pid from the spawn call is the one to
    // signal and wait for.
    std::vector<const char*> argv = {"dbus-daemon", "--session",   listen.c_str(),
                                     "--nofork",    "--nopidfile", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Silences the standard error of the daemon alone; the test's own is untouched.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    _started = posix_spawnp(&_daemon, argv[0], &quiet, nullptr, const_cast<char**>(argv.data()),
                            environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    // A busy machine may take a while to start the daemon.
    for (int i = 0; _started && i < 1000 && !std::filesystem::exists(dir / "bus"); ++i) {
      // With 1000 rounds of 10 ms the wait gives up after about 10 seconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~FakeNotificationService() {
    // The thread is joined first, so that it closes its connection while the bus is still up and
    // no longer uses members about to be destroyed. The daemon is then ended and reaped, so no
    // zombie remains.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_started) {
      ::kill(_daemon, SIGTERM);
      ::waitpid(_daemon, nullptr, 0);
    }
  }

  // Tells that the daemon was spawned, not that its socket has appeared.
  bool started() const { return _started; }
  const std::string& address() const { return _address; }

  // Takes the service's name; the agent's calls are answered from then on. False when the
  // service could not take it.
  bool Serve() {
    _thread = std::thread([this] {
      Run();
      // Set however Run ends, so that the wait below also finishes when the bus could not be
      // reached.
      _ended = true;
    });
    while (!_serving && !_ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return _serving;
  }
  std::vector<std::string> summaries() {
    // The service thread appends to the list, so the caller gets a copy made under the lock.
    std::lock_guard lock(_mutex);
    return _summaries;
  }
  int closes() const { return _closes; }

 private:
  void Run() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = nullptr;
    // The socket file can exist shortly before the daemon listens on it, so a refused connection
    // is tried again, 100 times at 50 ms or about 5 seconds.
    for (int i = 0; !c && i < 100 && !_stop; ++i) {
      // The agent connects to the same address from this process. A private connection keeps
      // libdbus from sharing one between the two.
      c = dbus_connection_open_private(_address.c_str(), &error);
      if (!c) {
        // libdbus wants an unset error for each call, so it is cleared before the next try.
        dbus_error_free(&error);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (!c || !dbus_bus_register(c, &error)) return;
    dbus_bus_request_name(c, "org.freedesktop.Notifications", 0, &error);
    _serving = true;
    // dbus_connection_send only queues; this call writes the replies out as well as reading. Its
    // limit of 20 ms lets the loop notice _stop soon, and it returns false once the connection is
    // lost.
    while (!_stop && dbus_connection_read_write(c, 20)) {
      // One read can bring several messages, so the queue is emptied before the next wait.
      while (DBusMessage* m = dbus_connection_pop_message(c)) {
        Answer(c, m);
        dbus_message_unref(m);
      }
    }
    // A private connection has to be closed by its owner before the last reference is dropped.
    dbus_connection_close(c);
    dbus_connection_unref(c);
    dbus_error_free(&error);
  }

  void Answer(DBusConnection* c, DBusMessage* m) {
    const char* iface = "org.freedesktop.Notifications";
    if (dbus_message_is_method_call(m, iface, "Notify")) {
      DBusMessageIter it;
      dbus_message_iter_init(m, &it);
      // The summary is the fourth argument of Notify, after the application name, the id to
      // replace and the icon.
      for (int skip = 0; skip < 3; ++skip) dbus_message_iter_next(&it);
      const char* summary = "";
      // The pointer leads into the message, which Run releases after this call; the list therefore
      // stores a copy.
      dbus_message_iter_get_basic(&it, &summary);
      {
        std::lock_guard lock(_mutex);
        _summaries.push_back(summary);
      }
      const dbus_uint32_t id = 42;
      // The reply is queued ahead of the signal, so the agent knows the id 42 before a signal
      // mentions it.
      Reply(c, m, DBUS_TYPE_UINT32, &id);
      if (_player == Player::Opens) Signal(c, "ActionInvoked", DBUS_TYPE_STRING, "default");
      // Reason 2 in the notification specification means that the user dismissed it. The suffix
      // makes the value unsigned, as its D-Bus type demands.
      if (_player == Player::Dismisses) Signal(c, "NotificationClosed", DBUS_TYPE_UINT32, 2u);
    } else if (dbus_message_is_method_call(m, iface, "CloseNotification")) {
      ++_closes;
      Reply(c, m, DBUS_TYPE_INVALID, nullptr);
    }
  }

  // DBUS_TYPE_INVALID as the type asks for an empty reply; value is not read then and may be null.
  static void Reply(DBusConnection* c, DBusMessage* call, int type, const void* value) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (type != DBUS_TYPE_INVALID) dbus_message_append_args(reply, type, value, DBUS_TYPE_INVALID);
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);
  }

  // libdbus takes the address of each argument, and for a string that is the address of a char
  // pointer. Passing by value turns the literal "default" into such a pointer, so &value has the
  // right type for strings and numbers alike.
  template <class T>
  static void Signal(DBusConnection* c, const char* member, int type, T value) {
    DBusMessage* s = dbus_message_new_signal("/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", member);
    // Must equal the id given in the reply to Notify, or the signal would belong to another
    // notification.
    const dbus_uint32_t id = 42;
    dbus_message_append_args(s, DBUS_TYPE_UINT32, &id, type, &value, DBUS_TYPE_INVALID);
    dbus_connection_send(c, s, nullptr);
    dbus_message_unref(s);
  }

  std::string _address;
  Player _player;
  // Holds a pid only if _started is true.
  pid_t _daemon = 0;
  bool _started = false;
  // Shared between the test's thread and the service thread, hence atomic.
  std::atomic<bool> _stop{false}, _serving{false}, _ended{false};
  std::atomic<int> _closes{0};
  std::mutex _mutex;
  std::vector<std::string> _summaries;
  std::thread _thread;
};

struct NotificationAgentTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("velmora-agent-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::int64_t now = 5'000;
  std::vector<std::vector<std::string>> launched;
  NotificationSchedule schedule{(dir / "notifications.json").string()};

  NotificationAgentTest() { std::filesystem::create_directories(dir); }
  ~NotificationAgentTest() override { std::filesystem::remove_all(dir); }

  // Writes an entry straight into the schedule, so no agent is launched. The id is taken from
  // nextId within the same update that stores the entry.
  int Add(std::int64_t due) {
    int id = 0;
    schedule.Update([&](NotificationList& list) {
      id = list.nextId++;
      ScheduledNotification e;
      e.id = id;
      e.due = due;
      e.title = "Velmora";
      e.message = "Coins & more <today>";
      e.data = "collectnotificationreward";
      list.entries.push_back(e);
    });
    return id;
  }
  NotificationAgentSetup Setup(const std::string& busAddress) {
    NotificationAgentSetup s;
    s.schedulePath = schedule.path();
    s.program = "/opt/velmora/velmora";
    s.now = [this] { return now; };
    // The fake clock moves in whole seconds, so a short wait still moves it.
    s.sleep = [this](double seconds) { now += std::max<std::int64_t>(1, std::llround(seconds)); };
    // The address is captured by value, since the callback is called after the reference parameter
    // is gone.
    s.connect = [busAddress] { return NotificationBus::Connect(busAddress); };
    s.launch = [this](const std::vector<std::string>& argv) -> Result<void> {
      launched.push_back(argv);
      return {};
    };
    s.pollSeconds = 0.2;
    // Kept small so that the case in which the player does nothing runs out soon.
    s.maxShownSeconds = 1;
    return s;
  }
};

TEST_F(NotificationAgentTest, ThePlayersAnswerDecidesWhatHappensToTheReminder) {
  using Player = FakeNotificationService::Player;
  struct Case {
    Player player;
    bool gameStarted;
    bool kept;
    int closes;
  };
  // Opening starts the game and keeps the entry, whose data the game has yet to take. The other
  // two drop it. Only the ignored notification is closed by the agent itself; the others are
  // already off the screen.
  for (Case c : {Case{Player::Opens, true, true, 0}, Case{Player::Dismisses, false, false, 0},
                 Case{Player::Ignores, false, false, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.player));
    launched.clear();
    FakeNotificationService service(dir, c.player);
    ASSERT_TRUE(service.started()) << "dbus-daemon is needed for this test";
    ASSERT_TRUE(service.Serve()) << "the test's notification service did not start";
    const int id = Add(now + 3600);
    EXPECT_EQ(RunNotificationAgent(Setup(service.address())), 0);
    EXPECT_GE(now, 5'000 + 3600) << "shown before it was due";
    // The opened entry of the first round is still in the schedule in the later ones. A single
    // summary per service shows that it is not shown again.
    EXPECT_EQ(service.summaries(), std::vector<std::string>{"Velmora"});
    EXPECT_EQ(!launched.empty(), c.gameStarted);
    if (c.gameStarted) {
      EXPECT_EQ(launched[0],
                (std::vector<std::string>{"/opt/velmora/velmora", kOpenedFromNotificationFlag,
                                          std::to_string(id)}));
    }
    NotificationList list = schedule.Read();
    ScheduledNotification* e = list.Find(id);
    EXPECT_EQ(e != nullptr, c.kept);
    if (e) {
      EXPECT_EQ(e->state, State::Opened);
    }
    EXPECT_EQ(service.closes(), c.closes);
    // The next service waits for this file to appear. A leftover would end that wait before its
    // own daemon listens.
    std::filesystem::remove(dir / "bus");
  }
}

TEST_F(NotificationAgentTest, ACancelledReminderNeverShows) {
  const int id = Add(now + 24 * 3600);
  bool connected = false;
  NotificationAgentSetup s = Setup("");
  s.connect = [&]() -> Result<std::unique_ptr<NotificationBus>> {
    connected = true;
    return Result<std::unique_ptr<NotificationBus>>::Fail("unused");
  };
  // Empties the schedule during the agent's first wait, as a cancel from the game would. The agent
  // has to read the schedule again after sleeping, before it connects.
  s.sleep = [&](double seconds) {
    now += static_cast<std::int64_t>(seconds);
    schedule.Update([](NotificationList& list) { list.entries.clear(); });
  };
  EXPECT_EQ(RunNotificationAgent(s), 0);
  EXPECT_EQ(schedule.Read().Find(id), nullptr);
  EXPECT_FALSE(connected);
}

TEST_F(NotificationAgentTest, WithoutANotificationServiceTheReminderIsDropped) {
  FakeNotificationService bus(dir, FakeNotificationService::Player::Opens);  // nobody serves
  ASSERT_TRUE(bus.started());
  // Due at the present time, so no waiting comes before the attempt to show it.
  const int id = Add(now);
  EXPECT_EQ(RunNotificationAgent(Setup(bus.address())), 0);
  EXPECT_EQ(schedule.Read().Find(id), nullptr);
  EXPECT_TRUE(launched.empty());
  const int next = Add(now);
  // Here the connection itself fails, while above the bus answered but had no notification
  // service.
  EXPECT_EQ(RunNotificationAgent(Setup("unix:path=/nonexistent/bus")), 0);
  EXPECT_EQ(schedule.Read().Find(next), nullptr);
}

TEST_F(NotificationAgentTest, OneAgentServesTheScheduleEarliestFirst) {
  const std::int64_t start = now;
  // The later reminder is added first, so that serving in order of insertion would fail the test.
  Add(start + 7200);
  Add(start + 60);
  std::vector<std::int64_t> connectedAt;
  NotificationAgentSetup s = Setup("");
  s.connect = [&]() -> Result<std::unique_ptr<NotificationBus>> {
    connectedAt.push_back(now);
    return Result<std::unique_ptr<NotificationBus>>::Fail("no service");
  };
  EXPECT_EQ(RunNotificationAgent(s), 0);
  // One attempt for each reminder: a failed one doesn't end the agent. With the clock starting at
  // 5,000 they are due at 5,060 and 12,200.
  ASSERT_EQ(connectedAt.size(), 2u);
  EXPECT_GE(connectedAt[0], start + 60);
  EXPECT_LT(connectedAt[0], start + 7200) << "the later reminder held up the earlier one";
  EXPECT_GE(connectedAt[1], start + 7200);
  EXPECT_TRUE(schedule.Read().entries.empty());
}

TEST_F(NotificationAgentTest, AnAgentStartedWhileAnotherRunsEndsAtOnce) {
  Add(now);
  // Takes the agent's lock in its place. A flock lock belongs to the open file and not to the
  // process, so the agent's own open of this path conflicts with it even within one process.
  const int held = ::open((schedule.path() + ".agent").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  bool connected = false;
  NotificationAgentSetup s = Setup("");
  s.connect = [&]() -> Result<std::unique_ptr<NotificationBus>> {
    connected = true;
    return Result<std::unique_ptr<NotificationBus>>::Fail("no service");
  };
  EXPECT_EQ(RunNotificationAgent(s), 0);
  EXPECT_FALSE(connected) << "two agents served one schedule";
  // The entry is left for the agent that holds the lock.
  EXPECT_EQ(schedule.Read().entries.size(), 1u);
  ::close(held);
}

TEST(NotificationMarkup, BodyTextIsEscaped) {
  // The ampersand of an escape must not be escaped in turn: an opening angle bracket becomes &lt;
  // and not &amp;lt;.
  EXPECT_EQ(EscapeNotificationMarkup("Coins & more <b>today</b>"),
            "Coins &amp; more &lt;b&gt;today&lt;/b&gt;");
}

}  // namespace
