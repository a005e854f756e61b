/*
 * Exercises scheduling, cancelling and opening of desktop reminders against a schedule file in a
 * temporary directory. The fixture supplies a clock that the tests move by hand and a launcher
 * that records the command line instead of starting a process. A test schedules through the
 * notifications object, sets entry states itself where an agent process would, and reads the
 * schedule back to see what is left. The last two tests do without the fixture: one uses the
 * process-wide facilities, the other the command line parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/storage/AtomicFile.h"

using namespace platform;
using State = ScheduledNotification::State;

namespace {

struct DesktopNotificationsTest : ::testing::Test {
  // The process id and the test name keep runs in parallel from sharing a schedule file.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("velmora-notify-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::int64_t now = 1'000'000;
  std::vector<std::vector<std::string>> launched;
  bool launchWorks = true;
  // Members are initialised in the order of declaration, so dir must stay above this one, whose
  // path is built from it. The callbacks read now and launchWorks at the time of the call, so a
  // test can change them later.
  DesktopNotifications notifications{(dir / "notifications.json").string(), "/opt/velmora/velmora",
                                     [this](const std::vector<std::string>& argv) -> Result<void> {
                                       launched.push_back(argv);
                                       if (!launchWorks)
                                         return Result<void>::Fail("no such program");
                                       return {};
                                     },
                                     [this] { return now; }};

  // This body runs after notifications is built, so the directory does not exist yet while that
  // constructor runs.
  DesktopNotificationsTest() { std::filesystem::create_directories(dir); }
  ~DesktopNotificationsTest() override { std::filesystem::remove_all(dir); }

  NotificationList List() const { return notifications.schedule().Read(); }
  void SetState(int id, State state) {
    // Find's result is used unchecked: the id must still be in the schedule.
    notifications.schedule().Update([&](NotificationList& l) { l.Find(id)->state = state; });
  }
  NotificationRequest Reminder() const {
    return {"Velmora", "Free coins are waiting",   24 * 3600.0, "",
            true,      "collectnotificationreward"};
  }
};

TEST_F(DesktopNotificationsTest, AStartReplacesTheReminderOfTheStartBefore) {
  notifications.CancelAll();
  const int first = notifications.Schedule(Reminder());
  now += 3600;
  notifications.CancelAll();
  const int second = notifications.Schedule(Reminder());
  ASSERT_GT(first, 0);
  // Ids go on growing after a cancel, so the id of a cancelled reminder can't match a newer one.
  ASSERT_GT(second, first);
  const NotificationList list = List();
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].id, second);
  // The clock stands at 1,003,600 after the hour added above, so the reminder is due at 1,090,000.
  EXPECT_EQ(list.entries[0].due, now + 24 * 3600);
  EXPECT_EQ(list.entries[0].data, "collectnotificationreward");
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1],
            (std::vector<std::string>{"/opt/velmora/velmora", kNotificationAgentFlag}));
}

TEST_F(DesktopNotificationsTest, CancelAllSparesOnlyAnOpenedReminder) {
  const int scheduled = notifications.Schedule(Reminder());
  const int shown = notifications.Schedule(Reminder());
  const int opened = notifications.Schedule(Reminder());
  SetState(shown, State::Shown);
  SetState(opened, State::Opened);
  // The three entries cover the three states. The opened one has to survive, as its data is still
  // to be fetched by TakeOpeningData.
  notifications.CancelAll();
  const NotificationList list = List();
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].id, opened);
  EXPECT_NE(scheduled, opened);
}

TEST_F(DesktopNotificationsTest, OpeningDataIsGivenOnceAndOnlyForAnOpenedReminder) {
  const int id = notifications.Schedule(Reminder());
  struct Case {
    const char* name;
    int openedFrom;
    bool markOpened;
    bool expected;
  };
  // The opened case must stay last: taking the data removes the entry, and SetState in a further
  // round would find nothing to change. The first two cases leave the entry opened, so that the id
  // alone makes them fail.
  for (Case c : {Case{"no flag", 0, true, false}, Case{"unknown id", id + 7, true, false},
                 Case{"not opened yet", id, false, false}, Case{"opened", id, true, true}}) {
    SCOPED_TRACE(c.name);
    SetState(id, c.markOpened ? State::Opened : State::Shown);
    notifications.SetOpenedFrom(c.openedFrom);
    const auto data = notifications.TakeOpeningData();
    EXPECT_EQ(data.has_value(), c.expected);
    if (c.expected) {
      EXPECT_EQ(*data, "collectnotificationreward");
    }
    EXPECT_FALSE(notifications.TakeOpeningData().has_value()) << "asked twice in one run";
  }
  // Stands for another start with the same id on its command line. The entry is gone by now, so
  // there is nothing to hand out.
  notifications.SetOpenedFrom(id);
  EXPECT_FALSE(notifications.TakeOpeningData().has_value()) << "the same tap credited twice";
  EXPECT_TRUE(List().entries.empty());
}

TEST_F(DesktopNotificationsTest, AReminderWithoutItsAgentIsNotKept) {
  launchWorks = false;
  LogCapture log;
  // An entry without a running agent would never be shown, so a failed launch takes it out again
  // and gives 0 instead of an id.
  EXPECT_EQ(notifications.Schedule(Reminder()), 0);
  EXPECT_TRUE(List().entries.empty());
  EXPECT_TRUE(log.Contains("agent did not start"));
}

TEST_F(DesktopNotificationsTest, ABrokenScheduleIsKeptAsideAndStartsAfresh) {
  LogCapture log;
  // Three depths of damage: no JSON at all, JSON with the wrong outer type, and the right outline
  // with bad entries.
  for (const char* text : {"{not json", "[1,2]", R"({"entries":[{"id":"x"}, 5]})"}) {
    SCOPED_TRACE(text);
    // Replaces the whole file, including the reminder scheduled in the round before, so the count
    // below is 1 in each round.
    ASSERT_TRUE(storage::WriteFileAtomically(notifications.schedule().path(), text));
    EXPECT_TRUE(List().entries.empty());
    EXPECT_GT(notifications.Schedule(Reminder()), 0);
    EXPECT_EQ(List().entries.size(), 1u);
  }
}

// The processes this one started that still run.
std::vector<std::string> Children() {
  std::vector<std::string> pids;
  // Linux lists children by the thread that started them, so the files of all threads have to be
  // read.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    for (std::string pid; in >> pid;) pids.push_back(pid);
  }
  return pids;
}

TEST(NotificationsOfAProgram, OnlyTheGamesOwnProgramStartsAnAgent) {
  // Comparing before and after keeps children left by something else from failing the test.
  const std::vector<std::string> before = Children();
  NotificationRequest reminder{"Velmora", "Free coins", 60, "", true, "x"};
  // What every library and test reaches unless the game installs the desktop's facility.
  EXPECT_EQ(LocalNotifications::Current().Schedule(reminder), 0);
  LocalNotifications::Current().CancelAll();
  // The desktop's own, before the game names its program.
  EXPECT_EQ(DesktopNotifications::Shared().Schedule(reminder), 0);
  DesktopNotifications::Shared().CancelAll();
  EXPECT_EQ(Children(), before);
}

TEST(OpenedFromNotification, ReadsOnlyAPositiveNumber) {
  struct Case {
    // Unlike a real argv, the vector has no null pointer at its end, so the parser must stop at
    // the count. The case that ends with the flag depends on this.
    std::vector<const char*> args;
    int expected;
  };
  // The whole argument has to be a number: a parser that stops at the first odd character would
  // read 1e9 as 1. The last value does not fit a 32-bit int.
  for (const Case& c : {Case{{"velmora"}, 0}, Case{{"velmora", "--from-notification", "12"}, 12},
                        Case{{"velmora", "--from-notification"}, 0},
                        Case{{"velmora", "--from-notification", "-3"}, 0},
                        Case{{"velmora", "--from-notification", "1e9"}, 0},
                        Case{{"velmora", "--from-notification", "99999999999"}, 0}}) {
    EXPECT_EQ(OpenedFromNotification(static_cast<int>(c.args.size()), c.args.data()), c.expected)
        << (c.args.size() > 2 ? c.args[2] : "");
  }
}

}  // namespace
