/*
 * Tests how UIController, its screens and windows, and the dialog overlay work around one
 * transition lock, Game::tweeningUI, and the active panels recorded in Game. The fixture builds a
 * canvas with two screens and two windows, and the tests move time by hand, looking at the lock,
 * the panels and the callbacks before, during and after a transition. Connectivity and login
 * answers come from static hooks, which outlive the fixture and so are set again before a test
 * ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackHttpServer.h"
#include "UiFixture.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UIController.h"

namespace {

using platform::SceneObject;

// Counts the back presses that get as far as the controller, so a test can tell when the overlay
// took one instead.
class TestController : public UIController {
 public:
  int backs = 0;
  void HandleBack() override { ++backs; }
};

// Answers each check at once with `connected`, counting the checks.
class FakeCheck : public ConnectivityCheck {
 public:
  // The counter is held by reference because the factory makes a new object for a check, and the
  // total has to outlive it.
  FakeCheck(int& count, bool connected) : _count(count), _connected(connected) {}
  // Calls back before returning, so the result is already visible when the call that started the
  // check comes back.
  void Check(Done done) override {
    ++_count;
    done(_connected);
  }

 private:
  int& _count;
  bool _connected;
};

struct ControllerFixture : UiFixture {
  TestController* controller = nullptr;
  DialogBox* dialogs = nullptr;

  ControllerFixture() {
    engine.scenes->BeginBatch();
    auto* root = SceneObject::Create("Canvas");
    controller = root->AddComponent<TestController>();
    dialogs = root->AddComponent<DialogBox>();
    dialogs->prefab = BuildDialogOverlay;
    for (auto name : {UIScreens::MainMenuScreen, UIScreens::SettingsScreen}) {
      auto* o = SceneObject::Create(enums::Name(name), root);
      o->AddComponent<platform::RectTransform>();
      o->AddComponent<platform::CanvasGroup>();
      auto* s = o->AddComponent<UIScreen>();
      s->screenName = name;
      // Screens enter from one side and leave by the other, while the windows below use the same
      // point for both.
      s->panelEntryPos = {1280, 0};
      s->panelExitPos = {-1280, 0};
      // Listed before the first frame, when InitApp hides the panels.
      controller->screens.push_back(s);
    }
    for (auto name : {UIWindows::ProfileWindow, UIWindows::FriendsWindow}) {
      auto* o = SceneObject::Create(enums::Name(name), root);
      o->AddComponent<platform::RectTransform>();
      o->AddComponent<platform::CanvasGroup>();
      auto* w = o->AddComponent<UIWindow>();
      w->windowName = name;
      w->panelEntryPos = {0, -800};
      w->panelExitPos = {0, -800};
      controller->windows.push_back(w);
    }
    engine.scenes->EndBatch();
    Frame();  // Start: InitApp hides everything
  }
  // Dereferences the lookup, so this and window() may be asked just for the panels built above;
  // ChatWindow, for one, is not among them.
  UIScreen& screen(UIScreens s) { return *controller->GetScreen(s); }
  UIWindow& window(UIWindows w) { return *controller->GetWindow(w); }
  // Runs until every transition has ended, returning the time it took.
  double Settle() {
    const double start = Now();
    // The limit of 200 frames turns a transition that does not end into a failed check instead of
    // a hang.
    for (int i = 0; i < 200 && tweener.activeCount() > 0; ++i) Frame();
    return Now() - start;
  }
};

TEST(UIControllerTest, InitAppHidesEverything) {
  ControllerFixture f;
  for (auto s : {UIScreens::MainMenuScreen, UIScreens::SettingsScreen}) {
    EXPECT_FALSE(f.screen(s).IsActive());
  }
  EXPECT_FALSE(f.controller->IsAnyWindowOpen());
}

TEST(UIControllerTest, ScreenEntrySetsTheStateWhenItCompletes) {
  ControllerFixture f;
  f.controller->ShowScreen(UIScreens::MainMenuScreen);
  EXPECT_TRUE(f.screen(UIScreens::MainMenuScreen).IsActive());
  // Half way through the entry of 0.5 seconds: the screen is visible and the lock is held, but the
  // state has not changed yet.
  f.Run(0.25);
  EXPECT_TRUE(Game::tweeningUI);
  EXPECT_NE(Game::uiScreen(), UIScreens::MainMenuScreen);
  // Brings the total to 0.55 seconds, just past the end of the entry.
  f.Run(0.3);
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  EXPECT_EQ(Game::activeScreen, &f.screen(UIScreens::MainMenuScreen));
  EXPECT_EQ(f.screen(UIScreens::MainMenuScreen).myRect->anchoredPosition(),
            platform::Vector2(0, 0));

  // Without an entry animation the state changes during the call.
  auto& settings = f.screen(UIScreens::SettingsScreen);
  settings.hasEntryAnimation = false;
  bool shown = false;
  f.controller->ShowScreen(
      UIScreens::SettingsScreen, [&] { shown = true; }, true);
  EXPECT_EQ(Game::uiScreen(), UIScreens::SettingsScreen);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(f.screen(UIScreens::MainMenuScreen).IsActive());
}

TEST(UIControllerTest, ShowingTheOpenScreenReplaysExitAndEntry) {
  ControllerFixture f;
  f.controller->ShowScreen(UIScreens::MainMenuScreen);
  f.Settle();
  int shown = 0;
  f.controller->ShowScreen(UIScreens::MainMenuScreen, [&] { ++shown; });
  const double took = f.Settle();
  EXPECT_EQ(shown, 1);
  // The exit of 0.25 seconds runs first and the entry of 0.5 follows it; the tolerance leaves room
  // for whole frames. The callback belongs to the entry and so runs once.
  EXPECT_NEAR(took, 0.25 + 0.5, 0.1);
  EXPECT_TRUE(f.screen(UIScreens::MainMenuScreen).IsActive());
}

TEST(UIControllerTest, RequestsDuringATransitionAreDroppedWithTheirCallbacks) {
  ControllerFixture f;
  bool firstDone = false;
  bool secondDone = false;
  f.controller->ShowWindow(UIWindows::ProfileWindow, [&] { firstDone = true; });
  EXPECT_FALSE(f.window(UIWindows::ProfileWindow).IsActive());  // becomes active as it starts
  f.Run(0.1);
  EXPECT_TRUE(f.window(UIWindows::ProfileWindow).IsActive());
  f.controller->ShowWindow(UIWindows::FriendsWindow, [&] { secondDone = true; });
  f.controller->ShowScreen(UIScreens::SettingsScreen);
  // Long enough for the first window to finish and for another transition to follow, so the
  // missing callback shows that the requests were dropped and not queued.
  f.Run(1.5);
  EXPECT_TRUE(firstDone);
  EXPECT_FALSE(secondDone);
  EXPECT_FALSE(f.window(UIWindows::FriendsWindow).IsActive());
  EXPECT_FALSE(f.screen(UIScreens::SettingsScreen).IsActive());
}

TEST(UIControllerTest, WindowReplacesTheOpenOneAndClosesInstantlyWhenForced) {
  ControllerFixture f;
  f.controller->ShowWindow(UIWindows::ProfileWindow);
  f.Settle();
  bool friends = false;
  // The open profile window is closed as part of this request, so one Settle covers both the exit
  // and the entry.
  f.controller->ShowWindow(UIWindows::FriendsWindow, [&] { friends = true; });
  f.Settle();
  EXPECT_TRUE(friends);
  EXPECT_FALSE(f.window(UIWindows::ProfileWindow).IsActive());
  EXPECT_TRUE(f.window(UIWindows::FriendsWindow).IsActive());
  EXPECT_EQ(Game::activeWindow, &f.window(UIWindows::FriendsWindow));

  // An animated close calls back while the window still shows, then hides it.
  bool activeInCallback = false;
  f.controller->HideWindow(UIWindows::FriendsWindow, [&] {
    activeInCallback = f.window(UIWindows::FriendsWindow).IsActive();
  });
  f.Settle();
  EXPECT_TRUE(activeInCallback);
  EXPECT_FALSE(f.window(UIWindows::FriendsWindow).IsActive());
  f.controller->ShowWindow(UIWindows::FriendsWindow);
  f.Settle();

  bool closed = false;
  // The forced close hides the window first and calls back within the call, the reverse of the
  // animated close above, where the callback still finds the window active.
  f.window(UIWindows::FriendsWindow).CloseWindow(true, [&] {
    closed = !f.window(UIWindows::FriendsWindow).IsActive();
  });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Game::tweeningUI);

  bool unknown = false;
  // The fixture has no such window, yet the callback runs, so a caller that waits for it is not
  // left hanging.
  f.controller->HideWindow(UIWindows::ChatWindow, [&] { unknown = true; });
  EXPECT_TRUE(unknown);
}

TEST(UIControllerTest, KilledTransitionLeavesTheLockClear) {
  ControllerFixture f;
  f.controller->ShowScreen(UIScreens::MainMenuScreen);
  f.Run(0.1);
  ASSERT_TRUE(Game::tweeningUI);
  // Cancelling the tweens means the normal completion does not come. The lock has to be released
  // all the same, because requests made while it is held are dropped.
  f.tweener.Cancel(f.screen(UIScreens::MainMenuScreen).sceneObject());
  f.Frame();
  EXPECT_FALSE(Game::tweeningUI);
  // Shows that the lock is really free: a new request is accepted and gets under way.
  f.controller->ShowWindow(UIWindows::ProfileWindow);
  f.Run(0.1);
  EXPECT_TRUE(f.window(UIWindows::ProfileWindow).IsActive());

  // A panel destroyed in the middle of its transition.
  f.Settle();
  f.controller->ShowWindow(UIWindows::FriendsWindow);
  // The profile window has to leave first, so this runs on into the friends window's own
  // transition, with the lock still held.
  f.Run(0.8);
  ASSERT_TRUE(Game::tweeningUI);
  // The lock and the active window are checked with no frame in between, so both must be cleared
  // during the destruction. Otherwise Game would keep a pointer to a destroyed window.
  platform::Destroy(f.window(UIWindows::FriendsWindow).sceneObject());
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_EQ(Game::activeWindow, nullptr);
}

TEST(UIControllerTest, SceneLoadClearsTheLock) {
  ControllerFixture f;
  f.engine.scenes->RegisterScene("Next", [](platform::Scene&) {});
  // Set by hand with no transition behind it, so nothing but the scene load can clear it.
  Game::tweeningUI = true;
  f.engine.scenes->LoadScene("Next", platform::LoadSceneMode::Additive);
  EXPECT_FALSE(Game::tweeningUI);
}

TEST(UIControllerTest, BackKeyGoesToTheOverlayFirst) {
  ControllerFixture f;
  int cancels = 0;
  DialogBox::ShowLoadingScreen("Searching", true, [&] { ++cancels; });
  // Lets the loading screen finish appearing before the key is sent.
  f.Run(0.6);
  auto back = [&] {
    f.ui.events().InjectKey(platform::Key::Escape);
    f.ui.events().Process();
  };
  // The first press cancels the loading screen and does not reach the controller. Once the overlay
  // has had time to close, the second press does.
  back();
  EXPECT_EQ(f.controller->backs, 0);
  f.Run(0.6);
  EXPECT_EQ(cancels, 1);
  back();
  EXPECT_EQ(f.controller->backs, 1);
}

TEST(UIControllerTest, ConnectionAndLoginChecksAskOnlyWhenTold) {
  ControllerFixture f;
  Game::isConnentedToGoogle = false;
  // The hook and the flag above both say there is no connection, so the first check fails. As it
  // was told not to ask, it must not open a dialog.
  Game::networkReachability = [] { return false; };
  EXPECT_FALSE(f.controller->CheckIfConnectedToInternet(false, {}));
  EXPECT_FALSE(DialogBox::showingDialog());
  bool retried = false;
  EXPECT_FALSE(f.controller->CheckIfConnectedToInternet(true, [&] { retried = true; }));
  EXPECT_TRUE(DialogBox::showingDialog());
  f.Run(0.6);
  // The OK button stands for a retry; its callback is checked after the dialog has had time to
  // close.
  f.dialogs->messageBox()->okButton->TriggerClick();
  f.Run(0.6);
  EXPECT_TRUE(retried);
  Game::isConnentedToGoogle = true;  // the probe answered
  // The reachability hook still says no here, so the flag set by the probe is enough for a yes.
  EXPECT_TRUE(f.controller->CheckIfConnectedToInternet(true, {}));
  Game::isConnentedToGoogle = false;
  Game::networkReachability = nullptr;

  // With a session present the check passes and opens no dialog, even though it was told to ask.
  UIController::loggedInToCurrentSession = [] { return true; };
  EXPECT_TRUE(f.controller->CheckIfLoggedInToCurrentSession(true, {}));
  EXPECT_FALSE(DialogBox::showingDialog());
  UIController::loggedInToCurrentSession = [] { return false; };
}

TEST(UIControllerTest, ProbeRepeatsFiveSecondsAfterEachAnswerWhileRunning) {
  ControllerFixture f;
  int checks = 0;
  auto saved = UIController::makeConnectivityCheck;
  // The factory refers to the local counter, so the saved one has to be back in place before this
  // test ends.
  UIController::makeConnectivityCheck = [&] { return std::make_unique<FakeCheck>(checks, true); };
  Game::isConnentedToGoogle = false;
  // The first check is made within the call, and the fake's immediate answer sets the flag before
  // it returns.
  f.controller->PingWebsiteToCheckInternet(5);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(Game::isConnentedToGoogle);
  // Stops just short of the five seconds; the next 0.2 brings the total to 5.1 and lets the second
  // check through.
  f.Run(4.9);
  EXPECT_EQ(checks, 1);
  f.Run(0.2);
  EXPECT_EQ(checks, 2);
  f.controller->SetEnabled(false);
  // Twenty seconds would hold several more checks, so an unchanged count shows that disabling the
  // controller ended the repeats.
  f.Run(20);
  EXPECT_EQ(checks, 2);
  UIController::makeConnectivityCheck = saved;
}

TEST(UIControllerTest, ProbeAgainstALoopbackServer) {
  ControllerFixture f;
  LoopbackHttpServer server(200);
  auto saved = UIController::makeConnectivityCheck;
  UIController::makeConnectivityCheck = [&] {
    return std::make_unique<CurlConnectivityCheck>(server.Address(), 2.0);
  };
  Game::isConnentedToGoogle = false;
  f.controller->PingWebsiteToCheckInternet(5);
  // Waits in real time, since the answer comes over a real socket and not from the stepped clock.
  // RunDue gives the scheduler the chance to deliver it on this thread, and 400 rounds of 5 ms
  // bound the wait to roughly two seconds if no answer comes.
  for (int i = 0; i < 400 && !Game::isConnentedToGoogle; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    f.engine.runtime->scheduler.RunDue();
  }
  EXPECT_TRUE(Game::isConnentedToGoogle);
  UIController::makeConnectivityCheck = saved;
  // The flag is static, so it is cleared to keep later tests from starting out connected.
  Game::isConnentedToGoogle = false;
}

}  // namespace
