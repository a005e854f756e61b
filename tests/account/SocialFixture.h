#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "AccountFixture.h"
#include "account/AchievementsHandler.h"
#include "account/FriendItem.h"
#include "account/SocialWindows.h"
#include "account/UIFriendItem.h"
#include "account/UIFriendsPanel.h"
#include "account/UILeaderboardPanel.h"
#include "platform/backend/BackendClient.h"
#include "platform/ui/Canvas.h"
#include "ui/UIController.h"

namespace account::testing {

class Windows : public UIController {};

// Players of the backend made beside the manager's own (straight through the client), the
// menu's social windows on a canvas, and a clock for "last seen".
class SocialFixture : public AccountTest {
 public:
  SocialFixture() {
    UIController::makeConnectivityCheck = [] { return nullptr; };
    FriendItem::clock = [this] { return now; };
  }
  ~SocialFixture() override {
    FriendItem::clock = nullptr;
    UIController::makeConnectivityCheck = nullptr;
  }

  // An account with a name, last seen `ago` before `now`; its player id.
  std::string Player(const std::string& device, const std::string& name,
                     std::chrono::seconds ago = std::chrono::hours(1)) {
    platform::BackendClient client(backend->address());
    std::string id;
    bool done = false;
    client.LoginWithCustomId(device, true, "velmora", [&](auto r) {
      if (r) id = r->playerId;
      done = true;
    });
    PumpUntil([&] { return done; });
    done = false;
    client.UpdateDisplayName(name, [&](auto) { done = true; });
    PumpUntil([&] { return done; });
    SeenAt(device, ago);
    return id;
  }
  void SeenAt(const std::string& device, std::chrono::seconds ago) {
    const auto at =
        std::chrono::duration_cast<std::chrono::seconds>((now - ago).time_since_epoch());
    (void)backend->service().Store().Login(device, false, "", at.count());
  }

  // The manager's own player, logged in and following `friends`.
  PlayFabManager* Me(const std::vector<std::string>& friends) {
    PlayFabManager* m = MakeManager("device-me");
    EXPECT_TRUE(LogIn(*m));
    for (const auto& f : friends) {
      bool done = false;
      m->AddFriend(f, [&](bool, std::string) { done = true; });
      PumpUntil([&] { return done; });
    }
    return m;
  }

  void BuildWindows() {
    auto* canvas = platform::RectTransform::Create("Menu");
    canvas->sceneObject()->AddComponent<platform::Canvas>();
    windows = canvas->sceneObject()->AddComponent<Windows>();
    BuildFriendsWindow(*windows, canvas);
    BuildLeaderboardWindow(*windows, canvas);
    BuildAchievementsWindow(*windows, canvas);
    invitePanel = BuildInvitePanel(canvas, {700, 400}, {});
    invitePanel->sceneObject()->SetActive(false);
    Frame();
  }
  template <class Panel>
  Panel* PanelOf(UIWindows name) {
    return windows->GetWindow(name)->sceneObject()->GetComponentInChildren<Panel>(true);
  }
  UIFriendsPanel* friendsPanel() { return PanelOf<UIFriendsPanel>(UIWindows::FriendsWindow); }

  // Opens a window and waits until its loading screen is gone.
  void Open(UIWindows name) {
    windows->ShowWindow(name);
    RunFor(0.7);
    PumpUntil([] { return !DialogBox::showingLoadingScreen(); });
  }

  // The row that shows the friend of that name, if one does.
  static UIFriendItem* Row(UIFriendsPanel* panel, const std::string& name) {
    auto* list = panel->friendsPanelScrollView;
    for (const auto& slot : list->cells()) {
      auto* cell = dynamic_cast<UIFriendItem*>(list->CellObject(slot.id));
      if (cell && cell->sceneObject()->activeSelf() && cell->item && cell->item->name == name)
        return cell;
    }
    return nullptr;
  }

  int Calls(const std::string& path) { return backend->Calls(path); }

  // A fixed local time of day, so that "last seen" reads the same on every machine.
  std::chrono::system_clock::time_point now = [] {
    std::tm tm{};
    tm.tm_year = 2031 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 14;
    tm.tm_min = 30;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
  }();
  Windows* windows = nullptr;
  UIFriendsPanel* invitePanel = nullptr;
};

}  // namespace account::testing
