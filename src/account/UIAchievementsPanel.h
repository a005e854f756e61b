#pragma once

#include <string>
#include <vector>

#include "account/Achievement.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BaseController.h"
#include "ui/UIWindow.h"

// One row of the achievements window: the definition's title, reward and icon with the
// player's progress on it.
struct AchievementItem {
  int reward = 0;
  std::string icon;
  AchievementData achievementData;
  std::string achievementTitle;
};

class UIAchievementItem : public ReuseScroller::BaseCell<AchievementItem> {
 public:
  platform::Text* nameLabel = nullptr;
  platform::Text* rewardLabel = nullptr;
  platform::Text* completedSteps = nullptr;
  platform::Text* icon = nullptr;  // the achievement's glyph
  platform::SceneObject* completedTick = nullptr;
  platform::SceneObject* achivementIcon = nullptr;
  platform::RectTransform* slider = nullptr;  // the bar's fill, stretched to the progress
  AchievementItem item;

  void UpdateContent(const AchievementItem& item) override;
};

class UIAchievementsScrollView : public ReuseScroller::BaseController<AchievementItem> {};

// The achievements window: every achievement of the game in definition order, with the
// player's progress matched by id.
class UIAchievementsPanel : public platform::Component {
 public:
  UIWindow* achivementsWindow = nullptr;
  UIAchievementsScrollView* achivementsPanelScrollView = nullptr;
  std::vector<AchievementItem> achievements;

 protected:
  void OnEnable() override;
};
