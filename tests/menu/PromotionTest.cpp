/*
 * Runs a whole Offline-build menu against a fake notification service and a fake page opener, and
 * checks the daily reminder with its coin reward and the remote JSON switch that sends players to
 * another game. The fixture installs both fakes before the menu starts, so the start-up code
 * already meets them. The tests then move time on by hand and read what was scheduled, cancelled,
 * opened or shown. The once-a-run flags in Game are static, so the fixture clears them on the way
 * in and on the way out.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "core/StoreLinks.h"
#include "menu/GameRedirectSystem.h"
#include "menu/LocalNotificationHandler.h"
#include "platform/Log.h"
#include "platform/app/Desktop.h"
#include "platform/notify/LocalNotifications.h"

namespace menu::testing {
namespace {

// Records requests instead of passing them on. The number returned is the count after the push, so
// the first request gets 1.
struct FakeNotifications : platform::LocalNotifications {
  std::vector<platform::NotificationRequest> scheduled;
  int cancels = 0;
  std::optional<std::string> opening;
  int Schedule(const platform::NotificationRequest& r) override {
    scheduled.push_back(r);
    return static_cast<int>(scheduled.size());
  }
  void CancelAll() override { ++cancels; }
  // The exchange leaves the value empty, so opening data is handed out once. A test that starts
  // the menu again must fill it again.
  std::optional<std::string> TakeOpeningData() override { return std::exchange(opening, {}); }
};

// An Offline build's menu with the notifications and the page opener in the test's hands.
struct PromotionFixture : MenuFixture {
  FakeNotifications notifications;
  std::vector<std::vector<std::string>> opened;
  // Member initialisers run before the constructor body, so this copies the real opener before it
  // is replaced below.
  platform::SpawnProgram previousSpawn = platform::spawnProgram();

  PromotionFixture() : MenuFixture(GameMode::Offline) {
    Game::didInitializeNotification = false;
    Game::didCheckForNotification = false;
    platform::LocalNotifications::Install(&notifications);
    platform::spawnProgram() = [this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return platform::Result<void>();
    };
    StoreLinks::Set({"https://store.example/", "", ""});
    Device d;
    d.storedProfile = true;
    // The reward test counts from this balance: 1000 plus 500 gives its 1500.
    d.coins = 1000;
    Hold(d);
  }
  ~PromotionFixture() override {
    // The installed pointer is to a member of this fixture, so it must be withdrawn before that
    // member is destroyed. The same goes for the opener, whose lambda holds this.
    platform::LocalNotifications::Install(nullptr);
    platform::spawnProgram() = previousSpawn;
    Game::didInitializeNotification = false;
    Game::didCheckForNotification = false;
  }
  void StartAtMainMenu() {
    StartMenu();
    // A failed ASSERT here leaves only this helper; the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(PumpUntil([this] { return Showing(UIScreens::MainMenuScreen); }, 5));
    Run(0.6);  // the screen's entry
  }
  GameRedirectSystem& redirect() {
    // The search result is dereferenced at once, so call this only when the menu scene is up.
    return *platform::SceneManager::Current().FindObjectOfType<GameRedirectSystem>();
  }
};

TEST(DailyReminder, EachRunReplacesThePendingReminderOnce) {
  PromotionFixture f;
  f.StartAtMainMenu();
  ASSERT_EQ(f.notifications.scheduled.size(), 1u);
  EXPECT_EQ(f.notifications.cancels, 1) << "cancelled before the new one";
  const auto& r = f.notifications.scheduled[0];
  EXPECT_DOUBLE_EQ(r.delaySeconds, 24 * 3600.0);
  EXPECT_EQ(r.message, f.Text(LKeys::LOCALNOTIFICATIONMESSAGE));
  EXPECT_EQ(r.data, LocalNotificationHandler::kRewardData);
  EXPECT_TRUE(r.sound);
  // The fixture lives on and its flags stay as the first start left them, so this counts as the
  // same run and the list stays at one request.
  f.StartAtMainMenu();  // the menu scene again, in the same run
  EXPECT_EQ(f.notifications.scheduled.size(), 1u);
}

TEST(DailyReminder, OpeningTheGameFromItPaysFiveHundredCoinsOnce) {
  struct Case {
    std::optional<std::string> opening;
    bool pays;
  };
  for (const Case& c : {Case{"collectnotificationreward", true}, Case{"something else", false},
                        Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.opening.value_or("none"));
    PromotionFixture f;
    // Filled before the start, because the menu takes the opening data on its own once it runs.
    f.notifications.opening = c.opening;
    f.StartAtMainMenu();
    f.Run(1.5);
    EXPECT_EQ(f.DialogBody(), "") << "not before 2 s";
    f.Run(1.5);
    EXPECT_EQ(PlayerProfile::totalCoins(), c.pays ? 1500 : 1000) << "credited when found";
    EXPECT_EQ(f.DialogBody(), c.pays ? f.Text(LKeys::RECEIVEDFREECOINS) : "");
    // One cancel belongs to the reminder renewed at the start; a reward that is found brings the
    // second.
    EXPECT_EQ(f.notifications.cancels, c.pays ? 2 : 1);
    if (c.pays) f.Answer(true);
    EXPECT_EQ(PlayerProfile::totalCoins(), c.pays ? 1500 : 1000) << "the dialog adds nothing";
    // Back to the menu later in the run: no second check.
    f.notifications.opening = c.opening;
    // The opening data was filled again just above, so an unchanged balance shows that no second
    // check is made, not merely that there was nothing to find.
    f.StartAtMainMenu();
    f.Run(3);
    EXPECT_EQ(PlayerProfile::totalCoins(), c.pays ? 1500 : 1000);
  }
}

TEST(RedirectSwitch, OnlyASuspendedBuildWithAValidTargetIsSentAway) {
  constexpr const char* kPage = "https://store.example/store/apps/details?id=com.velmora.next";
  struct Case {
    const char* name;
    std::string json;
    const char* shows;  // "forced", "suggested" or "nothing"
  };
  // Wraps one object in the expected shape: an array whose element holds it under the platform's
  // key.
  const auto config = [](const std::string& android) { return "[{\"android\": " + android + "}]"; };
  // The first two rows differ only in forceupdate. Each later row breaks a condition: no usable
  // target, no true suspended flag, or the wrong JSON shape.
  const std::vector<Case> cases = {
      {"forced",
       config(R"({"suspended": true, "forceupdate": true, "targetapp": "com.velmora.next"})"),
       "forced"},
      {"suggested",
       config(R"({"suspended": true, "forceupdate": false, "targetapp": "com.velmora.next"})"),
       "suggested"},
      {"no target", config(R"({"suspended": true, "forceupdate": true, "targetapp": ""})"),
       "nothing"},
      {"not suspended",
       config(R"({"suspended": false, "forceupdate": true, "targetapp": "com.velmora.next"})"),
       "nothing"},
      {"target not an id", config(R"({"suspended": true, "targetapp": "com.x\"; rm -rf ~; \""})"),
       "nothing"},
      {"flags as text", config(R"({"suspended": "true", "targetapp": "com.velmora.next"})"),
       "nothing"},
      {"keys missing", config("{}"), "nothing"},
      {"no android", R"([{"ios": {"suspended": true}}])", "nothing"},
      {"not this skin", R"([])", "nothing"},
      {"bad json", "[{\"android\": ", "nothing"},
      {"not an array", R"({"android": {"suspended": true, "targetapp": "com.velmora.next"}})",
       "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromotionFixture f;
    f.StartAtMainMenu();
    f.Run(3);
    platform::LogCapture quiet;
    f.redirect().ProcessJson(c.json);
    f.Frame();
    const std::string shows = c.shows;
    EXPECT_EQ(f.DialogBody(), shows == "nothing" ? "" : f.Text(LKeys::DOWNLOADMESSAGE));
    if (shows == "nothing") continue;
    const bool forced = shows == "forced";
    EXPECT_EQ(f.dialog().okButton->sceneObject()->activeSelf(), forced) << "one button when forced";
    f.Answer(true);
    ASSERT_EQ(f.opened.size(), 1u);
    // The program and the page are separate arguments, and comparing the whole vector also rules
    // out extra ones.
    EXPECT_EQ(f.opened[0], (std::vector<std::string>{"xdg-open", kPage}));
    EXPECT_EQ(f.DialogBody(), forced ? f.Text(LKeys::DOWNLOADMESSAGE) : "")
        << "a forced update stays after DOWNLOAD";
    // A suggested update was closed by the answer, so only a forced one has a dialog left for the
    // back key to try.
    if (!forced) continue;
    f.menu->OnBackKey();
    f.Run(1);
    EXPECT_EQ(f.DialogBody(), f.Text(LKeys::DOWNLOADMESSAGE)) << "the back key does not close it";
  }
}

TEST(RedirectSwitch, AForcedUpdateWaitsForTheDialogThatShows) {
  PromotionFixture f;
  f.StartAtMainMenu();
  f.Run(3);
  DialogBox::Show("Other", "another dialog", "OK", {});
  f.Frame();
  f.redirect().ProcessJson(
      R"([{"android": {"suspended": true, "forceupdate": true, "targetapp": "com.velmora.next"}}])");
  // The first dialog must keep its place here. The forced message comes up only after the answer
  // below, within the next 1.5 seconds.
  f.Run(0.5);
  EXPECT_EQ(f.DialogBody(), "another dialog");
  f.Answer(true);
  f.Run(1.5);
  EXPECT_EQ(f.DialogBody(), f.Text(LKeys::DOWNLOADMESSAGE));
}

}  // namespace
}  // namespace menu::testing
