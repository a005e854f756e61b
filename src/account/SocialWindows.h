#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

class UIController;
class UIFriendsPanel;
class UIWindow;

// The menu's windows of the account's social side, drawn in code on the 1280x720 reference
// canvas. Each registers its window with the controller, which opens it by its `UIWindows`
// value (FriendsWindow, LeaderboardWindow, AchievementsWindow).
namespace account {

UIWindow* BuildFriendsWindow(UIController& controller, platform::RectTransform* parent);
UIWindow* BuildLeaderboardWindow(UIController& controller, platform::RectTransform* parent);
UIWindow* BuildAchievementsWindow(UIController& controller, platform::RectTransform* parent);

// The invite panel of a newly opened private room, for the window that shares its code: the
// friends list with an invite button on each row, and a hint when there is no one to invite.
UIFriendsPanel* BuildInvitePanel(platform::RectTransform* parent, platform::Vector2 size,
                                 platform::Vector2 at);

// The layer over every scene (persistent, on a canvas of its own above the scenes' own): the
// announcement of a completed achievement and the alert of a received invitation.
platform::SceneObject* BuildSocialOverlay();

}  // namespace account
