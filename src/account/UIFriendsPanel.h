#pragma once

#include <string>
#include <vector>

#include "account/FriendItem.h"
#include "platform/backend/BackendTypes.h"
#include "platform/scene/Component.h"
#include "ui/BaseController.h"
#include "ui/UIWindow.h"

// The recycled list of friend rows.
class UIFriendsPanelScrollView : public ReuseScroller::BaseController<FriendItemPtr> {
 public:
  void StartScrollView(std::vector<FriendItemPtr> items) { CellData(std::move(items)); }
};

// The friends list of the account, in the friends window (unfollow, follow again) or in an
// invite panel (invite to the private room just opened). It loads the whole list every time it
// is enabled; nothing is kept between openings.
class UIFriendsPanel : public platform::Component {
 public:
  static constexpr double kLoadDelay = 0.1;

  UIWindow* friendsWindow = nullptr;
  UIFriendsPanelScrollView* friendsPanelScrollView = nullptr;
  std::vector<FriendItemPtr> friends;
  bool isInvitePanel = false;
  platform::SceneObject* _tipText = nullptr;

  void ResetFriends();
  void LoadFriends();
  void ProcessFriends(const std::vector<platform::FriendInfo>& list);
  void ShowErrorWindow(const std::string& message);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Answered(bool success, const std::vector<platform::FriendInfo>& list);
  void Cancelled();
  int _load = 0;  // a later opening drops the answers of an earlier one
};
