#pragma once

#include <string>

#include "account/FriendItem.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/BaseCell.h"
#include "ui/UIButton.h"

// One row of the friends window or of an invite panel. A friend seen in the last ten minutes
// is asked for his online flag every 30 s while his row shows; the question stops when the row
// is bound to another friend, hidden or its window closes, and a row never has two out.
class UIFriendItem : public ReuseScroller::BaseCell<FriendItemPtr> {
 public:
  static constexpr double kPollSeconds = 30;
  static constexpr const char* kCheckMethod = "CheckForOnlineStatus";

  platform::SceneObject* loader = nullptr;
  platform::Text* nameLabel = nullptr;
  platform::Image* profilePic = nullptr;
  platform::Image* onlineStatusIcon = nullptr;
  platform::Color onlineColor = platform::Color::white();
  platform::Color offlineColor = platform::Color::white();
  OvraUiFramework::UIButton* challengeButton = nullptr;
  platform::Text* challengeButtonText = nullptr;
  platform::Text* lastLoginTimeText = nullptr;
  FriendItemPtr item;
  platform::Vector2 _challengeButtonPos;

  void UpdateContent(const FriendItemPtr& item) override;
  void UpdateItem();
  void CheckForOnlineStatus();
  void ChallengeFriend();
  void SendPushNotification(const std::string& inviteJSON);
  void ToggleFollow();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void StartOnlineChecks();
  void ShowOnlineStatus(bool online);
  void ShowLastSeen();
  void ShowPicture();
  void ShowButton();
  bool StillShows(const FriendItemPtr& bound) const { return item == bound; }
};
