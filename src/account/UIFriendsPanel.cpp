/*
 * Loads the friends list shortly after the panel is enabled and turns the answer into sorted rows.
 * LoadFriends puts up the loading screen and sends the request, Answered sorts out success,
 * emptiness and failure, and ProcessFriends or ShowErrorWindow finishes by taking the loading
 * screen down. The counter _load ties an answer to its request: starting a load, cancelling and
 * disabling all raise it, so older answers are ignored.
 */
#include "account/UIFriendsPanel.h"

#include <algorithm>
#include <cstdint>

#include "account/PlayFabManager.h"
#include "account/TextNumbers.h"
#include "core/Game.h"
#include "ui/DialogBox.h"

namespace {

std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

// A time of zero or less means no known login; other values are seconds since the clock's epoch.
std::optional<FriendItem::TimePoint> LastLogin(const platform::FriendInfo& f) {
  if (f.lastLogin <= 0) return std::nullopt;
  return FriendItem::TimePoint(std::chrono::seconds(f.lastLogin));
}

}  // namespace

void UIFriendsPanel::Awake() {
  DefineMethod("LoadFriends", [this] { LoadFriends(); });
}

void UIFriendsPanel::OnEnable() {
  if (isInvitePanel && _tipText) _tipText->SetActive(false);
  // The old rows are cleared before the delay, so they don't show while the new list is on its
  // way.
  ResetFriends();
  Invoke("LoadFriends", kLoadDelay);
}

void UIFriendsPanel::OnDisable() {
  ++_load;
}

void UIFriendsPanel::ResetFriends() {
  friends.clear();
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView(friends);
}

void UIFriendsPanel::LoadFriends() {
  PlayFabManager* m = PlayFabManager::instance.get();
  // Without the backend no answer would come; the player is told at once instead.
  if (!m || !m->loggedInToCurrentSession() || !Game::isConnectedToInternet()) {
    ShowErrorWindow(Text(LKeys::GETFRIENDLISTFAILED));
    return;
  }
  // If _load was 4, this request is number 5; closing the panel makes it 6, and the answer
  // carrying 5 no longer matches.
  const int load = ++_load;
  platform::Handle<UIFriendsPanel> self(this);
  DialogBox::ShowLoadingScreen(Text(LKeys::FETCHINGFRIENDS), true, [self] {
    if (self) self->Cancelled();
  });
  m->GetFriendsList([self, load](bool ok, std::vector<platform::FriendInfo> list) {
    if (self && self->_load == load) self->Answered(ok, list);
  });
}

void UIFriendsPanel::Cancelled() {
  // The request itself goes on, but its answer will be dropped.
  ++_load;
  if (!isInvitePanel && friendsWindow) friendsWindow->CloseWindow(false);
}

// A successful but empty list takes the error path too, with its own message.
void UIFriendsPanel::Answered(bool success, const std::vector<platform::FriendInfo>& list) {
  friends.clear();
  if (success && !list.empty()) {
    if (isInvitePanel && _tipText) _tipText->SetActive(false);
    ProcessFriends(list);
    return;
  }
  if (isInvitePanel && _tipText) _tipText->SetActive(true);
  ShowErrorWindow(Text(success ? LKeys::NOFRIENDS : LKeys::GETFRIENDLISTFAILED));
}

void UIFriendsPanel::ProcessFriends(const std::vector<platform::FriendInfo>& list) {
  // The one seen longest ago first; friends never seen go last.
  std::vector<const platform::FriendInfo*> order;
  // Pointers avoid copying the entries while sorting; they hold because the list outlives this
  // function's use of them.
  for (const auto& f : list) order.push_back(&f);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    // Times 0, 200, 100 come out as 100, 200, 0, since a missing time counts as the largest. Equal
    // times keep the order of the list.
    const auto ka = a->lastLogin > 0 ? a->lastLogin : INT64_MAX;
    const auto kb = b->lastLogin > 0 ? b->lastLogin : INT64_MAX;
    return ka < kb;
  });
  friends.clear();
  for (const auto* f : order) {
    auto item = std::make_shared<FriendItem>(f->displayName, f->playerId,
                                             account::ParseIntOrZero(f->avatarUrl), isInvitePanel,
                                             LastLogin(*f));
    // The list brings every friend's presence: no row needs to ask when it first shows.
    item->SeedOnlineStatus(f->online);
    friends.push_back(std::move(item));
  }
  DialogBox::HideLoadingScreen();
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView(friends);
}

void UIFriendsPanel::ShowErrorWindow(const std::string& message) {
  // The loading screen goes first in either mode. An invite panel then shows its hint and ignores
  // the message, while the friends window raises an alert that closes it.
  DialogBox::HideLoadingScreen();
  if (isInvitePanel) {
    if (_tipText) _tipText->SetActive(true);
    return;
  }
  platform::Handle<UIFriendsPanel> self(this);
  DialogBox::Show(Text(LKeys::ALERT), message, Text(LKeys::OK), [self](bool, bool) {
    if (self && self->friendsWindow) self->friendsWindow->CloseWindow(false);
  });
}
